#include "supplementation/formulas/supplementation_formulas.h"

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/formulation/versions.h"
#include "formula/supplementation/supplementation.h"
#include "formula/supplementation/supplementation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/mail.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "supplementation/catalogue/catalogue.h"

namespace supplementation {

namespace {

using factories::table_form_suppl;
using factories::table_form_suppl_arch;
using factories::table_suppl;
using factories::usine;
using formula::Site_lie;
using formula::Texte;
using foundation::Texte_lie;

const QString CRLF = QStringLiteral("\r\n");

QString Texte_date(const QVariant& valeur, bool heure) {
    const auto date = formula::Date(valeur);
    if (!date) return {};
    return date->toString(heure ? QStringLiteral("dd/MM/yyyy hh:mm:ss") : QStringLiteral("dd/MM/yyyy"));
}

void Envoie_activation(const QString& sujet, const QString& corps) {
    for (const QString& destinataires : Destinataires_activation()) {
        foundation::Rapport_envoi rapport;
        rapport.sujet = sujet;
        rapport.destinataires = destinataires;
        rapport.formules = false;
        rapport.commentaire = corps;
        const auto r = foundation::Envoi_courriel(
            rapport, {usine.EMAIL_FORMULATEUR_USINE, usine.NOM_USINE, usine.CODE_USINE_ORBEN});
        if (!r)
            foundation::Ecrit_journal(QStringLiteral("Courriel non envoyé à ") + destinataires + QStringLiteral(" : ") +
                                      r.Message());
    }
}

}  // namespace

std::optional<QStringList> Lit_codes_supplementations(QString& erreur) {
    const auto lignes = Lignes_formulation(QStringLiteral("Select distinct CODE_SUPPLEMENTATION from ") + table_suppl +
                                               QStringLiteral(" order by CODE_SUPPLEMENTATION"),
                                           {}, erreur);
    if (!lignes) return std::nullopt;
    QStringList codes;
    for (const QVariantMap& l : *lignes) codes << Texte(l.value(QStringLiteral("CODE_SUPPLEMENTATION")));
    return codes;
}

std::optional<std::vector<Formule_de_supplementation>> Lit_formules_de_supplementation(const QString& code,
                                                                                       QString& erreur) {
    const auto lignes = Lignes_formulation(QStringLiteral("Select * from ") + table_form_suppl +
                                               QStringLiteral(" where CODE_USINE = ? and CODE_SUPPLEMENTATION = ? "
                                                              "order by CODE_GESCOM"),
                                           {Site_lie(), Texte_lie(code)}, erreur);
    if (!lignes) return std::nullopt;
    std::vector<Formule_de_supplementation> formules;
    for (const QVariantMap& l : *lignes)
        formules.push_back(
            {Texte(l.value(QStringLiteral("CODE_GESCOM"))), Texte(l.value(QStringLiteral("NOM_FORMULE_SUPPLEMENTEE"))),
             Texte(l.value(QStringLiteral("CODE_ORBEN_BASE"))), Texte(l.value(QStringLiteral("CODE_FORMULE_USINE"))),
             formula::suppl::Nombre(l.value(QStringLiteral("ACTIVE"))) == 1});
    return formules;
}

QString Sujet_activation(const QString& code) {
    return QStringLiteral("Activation/désactivation de formules supplémentées avec la supplémentation ") + code +
           QStringLiteral(" (Usine ") + usine.CODE_USINE_ORBEN + QStringLiteral(")");
}

QString Ligne_activation(const Formule_de_supplementation& f, int version) {
    return QStringLiteral("      - ") +
           foundation::Cadre_gauche(f.code_usine + QLatin1Char('/') + QString::number(version), 15) +
           QStringLiteral(" :") + (f.active ? QStringLiteral(" Activée     ") : QStringLiteral(" Désactivée  ")) +
           QStringLiteral(" (") + f.nom + QStringLiteral(")") + CRLF;
}

QStringList Destinataires_activation() {
    QStringList listes;
    const QString formulateur = usine.EMAIL_FORMULATEUR_USINE.trimmed().isEmpty()
                                    ? foundation::configuration_site.EMAIL_FORMULATEUR
                                    : usine.EMAIL_FORMULATEUR_USINE;
    if (!formulateur.trimmed().isEmpty()) listes << formulateur;
    const QString destination = usine.EMAIL_FICHIER_FORM_DEST_USINE;
    if (!destination.trimmed().isEmpty()) listes << destination;
    for (const QString& conf : {usine.ADRESSE_CONF_USINE_1, usine.ADRESSE_CONF_USINE_2})
        if (!conf.trimmed().isEmpty() && conf != destination) listes << conf;
    return listes;
}

int Enregistre_activations(const QString& code, const std::vector<Formule_de_supplementation>& changees,
                           const QDate& jour) {
    QString corps;
    int faites = 0;
    QString refus;
    for (const Formule_de_supplementation& f : changees) {
        try {
            // The formula's row, no longer there, is a refusal as a failing statement is.
            const QString sql = QStringLiteral("Update ") + table_form_suppl +
                                QStringLiteral(" set ACTIVE = ? where CODE_USINE = ? and CODE_GESCOM = ?");
            const QVariantList valeurs{f.active ? 1 : 0, Site_lie(), Texte_lie(f.code_gestion)};
            if (const long n = foundation::Execute_requete(sql, valeurs, foundation::OraDatabaseOrig); n < 1)
                throw foundation::Erreur_lignes(sql, valeurs, n, 1);
        } catch (const platform::Erreur_base& e) {
            foundation::Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") +
                                      e.description);
            refus = QStringLiteral("La formule ") + f.code_gestion + QStringLiteral(" n'a pas été ") +
                    (f.active ? QStringLiteral("activée") : QStringLiteral("désactivée")) +
                    QStringLiteral(", ni les suivantes ; la base de formulation a répondu : ") + e.description;
            break;
        }
        QDateTime date(jour, QTime(0, 0));
        corps += Ligne_activation(f, formula::Renvoie_version_affichee_en_production(f.code_orben_base, date));
        ++faites;
    }
    if (faites > 0) Envoie_activation(Sujet_activation(code), corps);
    if (!refus.isEmpty())
        platform::MsgBox(refus + (faites > 0 ? QStringLiteral("\nLes changements précédents sont enregistrés et "
                                                              "annoncés par courriel.")
                                             : QString()),
                         platform::Boutons::Ok, platform::Icone::Critique);
    return faites;
}

std::optional<std::vector<Ligne_liste_supplementees>> Lit_liste_supplementees(bool archive, bool recentes,
                                                                              const QDate& jour, QString& erreur) {
    QString requete;
    QVariantList valeurs{Site_lie()};
    if (archive) {
        requete = QStringLiteral("Select * from ") + table_form_suppl_arch +
                  QStringLiteral(" where Code_usine = ? and Date_archivage is not null");
        if (recentes) {
            requete += QStringLiteral(" and Date_archivage > to_date(?,'dd/mm/yyyy')");
            valeurs << jour.addMonths(-1).toString(QStringLiteral("dd/MM/yyyy"));
        }
        requete += QStringLiteral(" order by Date_archivage Desc");
    } else {
        requete = QStringLiteral("Select * from ") + table_form_suppl +
                  QStringLiteral(" where Code_usine = ? order by Date_creation Desc");
    }
    const auto lignes = Lignes_formulation(requete, valeurs, erreur);
    if (!lignes) return std::nullopt;
    std::vector<Ligne_liste_supplementees> liste;
    for (const QVariantMap& l : *lignes) {
        const auto t = [&l](const char* colonne) { return Texte(l.value(QLatin1String(colonne))); };
        liste.push_back({archive ? Texte_date(l.value(QStringLiteral("DATE_ARCHIVAGE")), true)
                                 : Texte_date(l.value(QStringLiteral("DATE_CREATION")), false),
                         t("CODE_GESCOM"), t("CODE_FORMULE_USINE"), t("CODE_USINE_BASE"), t("CODE_GESCOM_BASE"),
                         t("CODE_SUPPLEMENTATION"), t("NOM_FORMULE_SUPPLEMENTEE_USINE")});
    }
    return liste;
}

}  // namespace supplementation
