#include "formula/extraction/extraction.h"

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/reader/formula_reader.h"
#include "formula/rje/rje_file.h"
#include "foundation/services/date_helpers.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace formula {
using foundation::Ecrit_journal;
namespace {

constexpr int longueur_nom_supplementee = 100;

// The site as the tables of supplemented and mineral formulas hold it (a number).
QString Site() { return QString::number(qint64(platform::Val(factories::usine.CODE_USINE_ORBEN))); }

bool Oui(const QString& question) {
    if (foundation::configuration_site.TRANSFERT_AUTOMATIQUE) {
        Ecrit_journal(question + QStringLiteral(" (mode automatique : oui)"));
        return true;
    }
    return platform::MsgBox(question, platform::Boutons::OuiNon, platform::Icone::Question) == platform::Reponse::Oui;
}

}  // namespace

QString Requete_formules_supplementees(int32_t numero) {
    return QStringLiteral("Select * from ") + factories::table_form_suppl + QStringLiteral(" where CODE_USINE = ") +
           Site() + QStringLiteral(" and CODE_ORBEN_BASE = ") + Litteral(QString::number(numero)) +
           QStringLiteral(" and ACTIVE <> 0");
}

QString Requete_noms_formules_supplementees(const QString& code_gestion_base, const QString& code_supplementation) {
    return QStringLiteral("Select * from ") + factories::table_form_suppl + QStringLiteral(" where CODE_USINE = ") +
           Site() + QStringLiteral(" and CODE_GESCOM_BASE = ") + Litteral(code_gestion_base) +
           QStringLiteral(" and ACTIVE <> 0 and Code_supplementation = ") + Litteral(code_supplementation);
}

QString Mise_a_jour_noms_formule_supplementee(const QString& nom_gestion, const QString& nom_usine,
                                              const QString& code_gestion_base, const QString& code_supplementation) {
    return QStringLiteral("Update ") + factories::table_form_suppl +
           QStringLiteral(" set Nom_formule_supplementee = ") + Litteral(nom_gestion.left(longueur_nom_supplementee)) +
           QStringLiteral(",Nom_formule_supplementee_usine = ") + Litteral(nom_usine.left(longueur_nom_supplementee)) +
           QStringLiteral(" where CODE_USINE = ") + Site() + QStringLiteral(" and Code_gescom_base = ") +
           Litteral(code_gestion_base) + QStringLiteral(" and Code_supplementation = ") +
           Litteral(code_supplementation);
}

QString Requete_formules_minerales(const QString& code_usine_base, const QDate& aujourd_hui) {
    return QStringLiteral("Select * from ") + factories::table_form_min + QStringLiteral(" where CODE_USINE = ") +
           Site() + QStringLiteral(" and CODE_USINE_BASE = ") + Litteral(code_usine_base) +
           QStringLiteral(" and DATE_CREATION > ") + foundation::Formate_to_date(aujourd_hui.addDays(-4));
}

int16_t Extrait_formule_rje(int32_t numero, int32_t version_interne, const QString& chemin, bool ajout,
                            const QString& ordre, bool controle, bool kaplund) {
    const auto& usine = factories::usine;
    if (!ajout) platform::Ecrit_fichier_windows(Chemin_rje_err(), {});
    Ecrit_journal(QStringLiteral("Avant la lecture de ") + QString::number(numero));
    Type_formule f;
    int32_t version = version_interne;
    const int16_t lu = Lit_formule(numero, version, f, ordre, controle);

    // These two look at the record whatever the reading gave.
    if (transfert_en_cours)
        for (int i = 1; i <= f.nb_lignes; ++i)
            if (f.lignes[size_t(i)].pourcentage == 0) {
                const QString texte = QStringLiteral("Impossible de tranférer la formule ") + QString::number(numero) +
                                      QStringLiteral("/") + QString::number(version_interne) +
                                      QStringLiteral(", elle a au moins un pourcentage nul !");
                Ecrit_journal(texte);
                if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE) platform::MsgBox(texte);
                return 0;
            }
    if (f.nb_nutriments == 0 && !Oui(QStringLiteral("Attention la formule ") + f.nom +
                                     QStringLiteral(" n'a pas de nutriments renseignés, on l'envoie quand même ?")))
        return 0;
    if (usine.GESTION_SUPPL && !f.code_usine.isEmpty()) f.code_gestion = f.code_usine;
    if (f.code_usine_base.isEmpty()) f.code_usine_base = f.code_usine;
    Ecrit_journal(QString::number(numero) + QStringLiteral(" lue..."));
    if (lu != lecture_reussie) return 0;

    Ecrit_formule_rje(f, chemin, ajout, numero, version, true, kaplund);
    if ((usine.GESTION_SUPPL && usine.GESTION_SUPPL_FORM) || usine.CREATION_FORMULE_MINERALE)
        Ecrit_journal(QStringLiteral("Les formules supplémentées et minérales de ") + QString::number(numero) +
                      QStringLiteral(" ne sont pas encore extraites"));
    return 1;
}

}  // namespace formula
