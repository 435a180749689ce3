#include "transfer/code_upkeep/formula_detail.h"

#include <QFile>
#include <QRandomGenerator>
#include <cmath>

#include "factories/record/factory_record.h"
#include "formats/database_exports/export_common.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"

namespace transfer {

Controle_total Controle_total_formule(const formula::Type_formule& formule) {
    Controle_total c;
    double somme = 0;
    bool incomplete = false;
    for (int i = 1; i <= formule.nb_lignes; ++i) {
        const formula::Type_ligne_mp& l = formule.lignes[i];
        somme += l.pourcentage;
        if (l.code_gestion_mp.trimmed().isEmpty() && l.code_usine_mp.trimmed().isEmpty()) incomplete = true;
        if (l.pourcentage == 0) c.pourcentages_nuls = true;
    }
    if (std::floor(somme * 100 + 0.5) / 100 != 100) {
        c.texte = QStringLiteral("Problème : Le total est à ") + platform::CStr(somme) + QStringLiteral(" % !");
        c.rouge = true;
    } else if (incomplete) {
        c.texte = QStringLiteral("Le total est à 100%") + QLatin1Char('\n') +
                  QStringLiteral("Mais une ou plusieurs MP sont incomplètes !");
        c.rouge = true;
    } else {
        c.texte = QStringLiteral("Le total est à 100%");
    }
    return c;
}

QString Texte_date_envoi(const QDateTime& date_production) {
    if (date_production.isValid() && date_production.date() > QDate(1900, 1, 1))
        return QStringLiteral("Envoyé en usine le ") + date_production.toString(QStringLiteral("dd/MM/yyyy")) +
               QStringLiteral(" à ") + date_production.toString(QStringLiteral("HH:mm:ss"));
    return QStringLiteral("Pas encore envoyé en usine !");
}

Requete_presence Requete_presence_qir(const QString& proprietaire, const QString& site, const QString& code,
                                      int indice_version) {
    // The table as its writer names it: a MySQL-kind base on Linux tells the cases apart.
    return {QStringLiteral("Select * from ") + proprietaire +
                QStringLiteral(".Import_formule where IF_CUSI = ? and IF_CODE = ? and IF_IND = ?"),
            {foundation::Texte_lie(site), foundation::Texte_lie(code), QVariant(indice_version)}};
}

namespace {

bool Est_qir(const QString& type) { return type == QStringLiteral("QIR") || type == QStringLiteral("FERU"); }

// The stages the transfer mode runs whose destination is a QIR base.
bool Usine_qir() { return factories::usine.TYPE_TRANSFERT > 1 && Est_qir(factories::usine.TYPE_DEST_USINE); }
bool Gestion_qir() { return factories::usine.TYPE_TRANSFERT != 3 && Est_qir(factories::usine.TYPE_DEST); }

}  // namespace

bool Envoi_dans_qir() { return Usine_qir() || Gestion_qir(); }

namespace {

// The presence of the version in the QIR base the send writes into: nothing, with why in `raison`,
// when it could not be looked for (empty `raison`: no such base is sent to).
std::optional<bool> Cherche_dans_qir(const formula::Type_formule& formule, QString& raison) {
    using factories::usine;
    // Looked for where the send writes it: in the base of a stage the mode runs (a management-only
    // factory may keep the settings of the factory destination it had, whose base is never opened
    // nor written), under the schema its writer is given (the destination's base name), and the site
    // of the factory that manufactures the formulas.
    platform::Connexion_ptr base;
    QString proprietaire;
    if (Usine_qir()) {
        base = foundation::OraDatabaseDestUsine;
        proprietaire = usine.BASE_DEST_USINE;
    } else if (Gestion_qir()) {
        base = foundation::OraDatabaseDest;
        proprietaire = usine.BASE_DEST;
    } else {
        return std::nullopt;
    }
    if (!base || !base->Ouverte()) {
        raison = QStringLiteral("la base QIR n'est pas ouverte");
        return std::nullopt;
    }
    const QString site = formats::Site_QIR();
    try {
        for (const QString& code : {formule.code_usine, formule.code_gestion}) {
            const Requete_presence q = Requete_presence_qir(proprietaire, site, code, formule.indice_version);
            platform::Resultat_ptr r;
            foundation::Execute_requete(q.sql, q.valeurs, base, &r);
            if (r && !r->Fin()) return true;
        }
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") +
                                  e.description);
        raison = QStringLiteral("la base QIR a refusé la recherche (") + QString::number(e.numero) +
                 QStringLiteral(" : ") + platform::Masque_mot_de_passe(e.description).left(200) + QLatin1Char(')');
        return std::nullopt;
    }
    return false;
}

}  // namespace

std::optional<bool> Presence_dans_qir(const formula::Type_formule& formule) {
    QString raison;
    return Cherche_dans_qir(formule, raison);
}

Ligne_qir Ligne_presence_qir(const formula::Type_formule& formule) {
    if (!Envoi_dans_qir()) return {};
    QString raison;
    const std::optional<bool> presence = Cherche_dans_qir(formule, raison);
    if (!presence)
        return {true,
                QStringLiteral("Impossible de vérifier si cette version de formule est dans QIR : ") + raison +
                    QStringLiteral(" !"),
                true};
    return *presence ? Ligne_qir{true, QStringLiteral("Cette version de formule est dans QIR"), false}
                     : Ligne_qir{true, QStringLiteral("Cette version de formule n'est pas dans QIR !"), true};
}

QString Nom_fichier_fiche(const QString& dossier, const QString& site) {
    // Any positive 32-bit number: the name only has to be free.
    for (;;) {
        const QString nom = dossier + QStringLiteral("RJE") + site + QLatin1Char('_') +
                            QString::number(QRandomGenerator::global()->bounded(1, 2147483647)) +
                            QStringLiteral(".TMP");
        if (!QFile::exists(nom)) return nom;
    }
}

}  // namespace transfer
