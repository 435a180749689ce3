#include "label_delivery/label_platform/formula_label_request.h"

#include <QFile>
#include <QFileInfo>

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/formulation/schema_lookups.h"
#include "formula/labels/label_lines.h"
#include "formula/rje/rje_file.h"
#include "formula/sent_list/sent_list.h"
#include "foundation/services/file_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "label_delivery/label_platform/exchange.h"
#include "label_delivery/label_platform/platform_answer.h"
#include "labels/label_file/label_file.h"
#include "labels/label_file/label_identity.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/command/transfer_command.h"

namespace label_delivery {
namespace {

using factories::usine;
using foundation::Ecrit_journal;

// The computed label's file is named after the formula and version it was asked for, but it is
// its product's label (the code of its lines): the send that takes it stamps that label as sent,
// not a label "<formula>_<version>" the formulation system does not know, which left the label
// the factory now holds stamped with its older text.
void Note_code_du_produit(const QString& nom_base) {
    const QString langue = formula::nb_lignes_etiquette > 0 && !formula::lignes_etiquette.empty()
                               ? formula::lignes_etiquette.front().langue
                               : QString();
    const QString chemin = labels::Chemin_fichier_llb(foundation::REP_TEMP, nom_base, langue);
    for (const QString& texte : platform::Lit_lignes_windows(chemin).value_or(QStringList{})) {
        if (labels::Est_ligne_logo(texte)) continue;
        labels::Type_ligne_etiquette_simplifiee ligne;
        if (labels::Lit_ligne_texte_llb(texte, 0, ligne) != labels::Lecture_ligne_llb::Lue) return;
        const QString code = ligne.code_produit.trimmed();
        if (code.isEmpty() || code == nom_base) return;
        if (!labels::Note_code_etiquette(chemin, code,
                                         labels::Origine_etiquette_notee(chemin).value_or(labels::Origine_etiquette{})))
            Ecrit_journal(QStringLiteral("Le code ") + code + QStringLiteral(" de l'étiquette ") + chemin +
                          QStringLiteral(" n'a pas pu être noté"));
        return;
    }
}

// Reads the answer at `reponse` of a formula version's request: a computed label becomes the
// label file, the answer goes to "old/" of the answer folder and the request stops waiting.
bool Consomme_reponse(const QString& reponse, const Dossiers_echange& dossiers, const QString& nom, const QString& site,
                      const QString& formule, int32_t version, int32_t& numero_etiquette, bool resultat) {
    const Reponse_plateforme r = Lit_fichier_reponse(reponse);
    if (r.etat == Reponse_plateforme::Etat::Illisible) {
        platform::MsgBox_silencieux(QStringLiteral("Erreur dans le fichier ") + reponse + QStringLiteral(" : ") +
                                        r.erreur + QStringLiteral(". Rien n'est enregistré."),
                                    platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
    numero_etiquette = r.numero_etiquette;
    if (r.Refusee()) {
        QString texte = QStringLiteral("Erreur dans le fichier ") + reponse;
        if (!r.messages_erreur.isEmpty()) texte += QLatin1Char('\n') + r.messages_erreur.join(QLatin1Char('\n'));
        platform::MsgBox_silencieux(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
        return resultat;
    }
    const QString anciennes = dossiers.reponses + QStringLiteral("old/");
    if (const QString raison = Reponse_etrangere(r, formule, nom); !raison.isEmpty()) {
        // Nothing is written and the request keeps waiting. The answer is set aside under a name
        // of its own, so that the next call asks the platform again instead of finding it again.
        numero_etiquette = 0;
        Ecarte_reponse_etrangere(reponse, anciennes, raison);
        if (!Existe_attente(site, formule, version)) Inscrit_attente({site, formule, {}, {}, {}, formule, version});
        return false;
    }
    // The label file first: an answer is set aside only once its label is written.
    const QString nom_base = formule + QLatin1Char('_') + QString::number(version);
    if (!Ecrit_etiquette_calculee(r.numero_etiquette, {nom_base}, false)) return false;
    Note_code_du_produit(nom_base);
    // An answer that stays is read again at the next request, which writes the same label again.
    if (!foundation::Cree_repertoire(anciennes) || !foundation::Copie_fichier(reponse, anciennes + nom, true) ||
        !platform::Efface_fichier(reponse))
        Ecrit_journal(QStringLiteral("La réponse ") + reponse + QStringLiteral(" ne peut être rangée dans ") +
                      anciennes);
    Supprime_attente(site, formule, version);
    return true;
}

}  // namespace

bool Demande_calcul_etiquette_KELPO(const QString& formule, int32_t version_production, int32_t version,
                                    int32_t& numero_etiquette, int secondes) {
    Ecrit_journal(QStringLiteral("Demande_calcul_etiquette_KELPO(") + formule + QLatin1Char(',') +
                  QString::number(version_production) + QLatin1Char(',') + QString::number(version) + QLatin1Char(')'));
    numero_etiquette = 0;
    const QString site = usine.CODE_USINE_ORBEN.trimmed();
    // Without an exchange folder the factory does not use the platform.
    if (usine.CHEMIN_TAVLIN.trimmed().isEmpty()) {
        Ecrit_journal(QStringLiteral("Pas de chemin TAVLIN pour l'usine ") + usine.NOM_USINE +
                      QStringLiteral(" : pas de demande d'étiquette."));
        return false;
    }
    const bool toskar = site == site_toskar;
    const Dossiers_echange dossiers = Dossiers_demande_formule(usine.CHEMIN_TAVLIN.trimmed(), site);
    const QString nom = Nom_echange_formule(site, formule, version);
    const QString reponse = dossiers.reponses + nom;

    bool resultat = false;
    if (!(QFileInfo(dossiers.reponses).isDir() && QFileInfo(reponse).isFile())) {
        Supprime_attente(site, formule, version);
        Demande_formule d;
        d.site = site;
        d.formule = formule;
        d.version_production = version_production;
        d.version = version;
        d.chemin_reponse = reponse;
        if (toskar) {
            d.code_externe = formula::Renvoie_code_externe_cor_obj(21, 4036, formule);
            d.description = formula::Renvoie_description_formule(formule);
            d.code_article = formula::Renvoie_reference_article(formule.mid(3));
        }
        if (!Ecrit_demande_travail(Document_demande_formule(d))) return false;
        Ecrit_journal(QStringLiteral("Je crée le fichier ") + reponse);
        switch (Depose_demande(dossiers.demandes, nom, nom)) {
            case Depot::Plateforme:
                resultat = true;
                if (!toskar) Attend_reponse(reponse, secondes);
                break;
            case Depot::Repli: break;
            case Depot::Echec: return false;
        }
    }
    if (!toskar && QFileInfo(reponse).isFile())
        return Consomme_reponse(reponse, dossiers, nom, site, formule, version, numero_etiquette, resultat);
    if (!Existe_attente(site, formule, version)) Inscrit_attente({site, formule, {}, {}, {}, formule, version});
    return resultat;
}

void Demande_etiquettes_formules_envoyees(const transfer::Commande_formules& commande) {
    if (formula::nb_elements_envoyes < 1 || commande.etat != 0) return;
    if (usine.CODE_USINE_ORBEN.trimmed() != site_toskar && !(usine.ENVOI_SIMULTANE && commande.onglet_etiquettes))
        return;
    const auto avance = [&commande](const QString& texte) {
        if (commande.avance) commande.avance(texte);
    };
    const size_t nb = std::min(size_t(formula::nb_elements_envoyes), formula::formules_lues.size());
    for (size_t i = 0; i < nb; ++i) {
        const formula::Type_formule& f = formula::formules_lues[i];
        const QString numero = QString::number(f.numero);
        avance(numero + QStringLiteral(" : demande de l'étiquette à la plateforme..."));
        int32_t etiquette = 0;
        Demande_calcul_etiquette_KELPO(numero, f.indice_version, f.version_interne, etiquette,
                                       foundation::configuration_site.ATTENTE_REPONSE_TAVLIN);
    }
    avance(QString());
}

}  // namespace label_delivery
