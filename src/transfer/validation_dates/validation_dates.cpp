/*
 * Reads the formula versions whose factory validation date is still Null and writes that date on
 * the ones chosen. Stamping a version is therefore what takes it out of the next listing. Both
 * entry points test the connection first and turn a database error into a message and an empty
 * optional, so a caller can tell a failure from an empty list or a count of 0.
 */
#include "transfer/validation_dates/validation_dates.h"

#include "foundation/databases/query_runner.h"
#include "platform/database/transaction.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"

namespace transfer {
namespace {

QString Texte(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Refuses a null pointer as well as a closed connection and tells the user itself, so the callers
// just return and may then dereference `base`.
bool Base_ouverte(const platform::Connexion_ptr& base) {
    if (base && base->Ouverte()) return true;
    platform::MsgBox(QStringLiteral("La base de gestion de l'usine n'est pas ouverte !"), platform::Boutons::Ok,
                     platform::Icone::Critique);
    return false;
}

}  // namespace

QString Requete_versions_en_attente() {
    // The join leaves out a version whose ART_id has no row in ARTICLE.
    return QStringLiteral(
        "Select F.*,ART_nom from FM_FORMULE F,ARTICLE A where FMFOR_DATE_VALIDATION_USINE is Null"
        " and F.ART_id = A.ART_id order by A.ART_id,FMFOR_version");
}

std::optional<std::vector<Version_en_attente>> Liste_versions_en_attente(const platform::Connexion_ptr& base) {
    if (!Base_ouverte(base)) return std::nullopt;
    std::vector<Version_en_attente> versions;
    try {
        platform::Resultat_ptr r;
        foundation::Execute_requete(Requete_versions_en_attente(), base, &r);
        // Without a result set the loop does not run and the list is empty.
        for (; r && !r->Fin(); r->Suivant())
            versions.push_back({Texte(r->Valeur(QStringLiteral("ART_id"))).trimmed(),
                                Texte(r->Valeur(QStringLiteral("FMFOR_version"))).trimmed(),
                                Texte(r->Valeur(QStringLiteral("ART_nom")))});
    } catch (const platform::Erreur_base& e) {
        platform::MsgBox(
            QStringLiteral("Impossible de lire les formules en attente, la base a répondu : ") + e.description,
            platform::Boutons::Ok, platform::Icone::Critique);
        // Rows read before the error are dropped: a partial list is not handed over as if it were
        // whole.
        return std::nullopt;
    }
    return versions;
}

bool Base_genre_mysql(const platform::Connexion& base) {
    // Any name holding neither word, in whatever case, is handled as SQL Server.
    const QString sgbd = base.Nom_sgbd();
    return sgbd.contains(QStringLiteral("MySQL"), Qt::CaseInsensitive) ||
           sgbd.contains(QStringLiteral("MariaDB"), Qt::CaseInsensitive);
}

// 5 March 2024 gives "2024-03-05" for MySQL and "20240305" otherwise. An invalid date gives an
// empty text.
QString Texte_date_validation(const QDate& jour, bool mysql) {
    // A MySQL base reads only its own date form. SQL Server reads a day/month text by its login's
    // language (12/01 may become 1 December); "yyyymmdd" it reads one way only.
    return jour.toString(mysql ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyyMMdd"));
}

Instruction_validation Instruction_validation_usine(const Version_en_attente& version, const QDate& jour, bool mysql) {
    // The values stand in the order of the three question marks: date, article, version. The cast
    // to qint64 drops any fraction of the version.
    return {
        QStringLiteral("Update FM_FORMULE set FMFOR_DATE_VALIDATION_USINE = ? where ART_id = ? and FMFOR_version = ?"),
        {foundation::Texte_lie(Texte_date_validation(jour, mysql)), foundation::Texte_lie(version.article),
         QVariant(qint64(platform::Val(version.version)))}};
}

std::optional<long> Valide_versions_usine(const platform::Connexion_ptr& base,
                                          const std::vector<Version_en_attente>& versions, const QDate& jour) {
    if (!Base_ouverte(base)) return std::nullopt;
    const bool mysql = Base_genre_mysql(*base);
    long changees = 0;
    try {
        // Valide() is reached only after the whole loop. An error midway skips it, so the versions
        // already updated are not kept, as the message says.
        platform::Transaction transaction(*base);
        for (const Version_en_attente& v : versions) {
            // Counts versions, not rows: an update that touches two rows still adds 1.
            const Instruction_validation i = Instruction_validation_usine(v, jour, mysql);
            // A version no longer in the base is not counted as marked.
            if (foundation::Execute_requete(i.sql, i.valeurs, base) > 0) ++changees;
        }
        transaction.Valide();
    } catch (const platform::Erreur_base& e) {
        platform::MsgBox(QStringLiteral("Aucune formule n'a été marquée, la base a répondu : ") + e.description,
                         platform::Boutons::Ok, platform::Icone::Critique);
        return std::nullopt;
    }
    return changees;
}

}  // namespace transfer
