#include "labels/label_printing/label_preview.h"

#include <QFileInfo>

#include "factories/record/factory_record.h"
#include "formula/labels/stored_labels.h"
#include "labels/label_printing/label_printing.h"
#include "labels/print_state/print_state.h"
#include "labels/simplification/simplification.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/printing.h"
#include "transfer/actions/transfer_actions.h"

namespace labels {
namespace {

// The stored label simplified without a file; false after a message when it gives no line.
bool Lignes_etiquette_stockee(int32_t numero, const Supplementation_etiquette& suppl, Lignes_simplifiees& lignes) {
    QString code;
    formula::Lit_etiquette_ORBEN(numero, &code);
    Lignes_detaillees detail = formula::lignes_etiquette;
    int16_t nb = formula::nb_lignes_etiquette;
    lignes.clear();
    const QString code_suppl = suppl.code_suppl.isEmpty() ? QString() : suppl.code;
    const QString nom_suppl = suppl.code_suppl.isEmpty() ? QString() : suppl.nom;
    if (Simplifie_etiquette(detail, nb, lignes, QString(), 1, code_suppl, nom_suppl) > 0 && !lignes.empty())
        return true;
    platform::MsgBox(
        QStringLiteral("L'étiquette n° ") + QString::number(numero) + QStringLiteral(" n'a aucune ligne à imprimer !"),
        platform::Boutons::Ok, platform::Icone::Exclamation);
    return false;
}

}  // namespace

bool Termine_impression_etiquettes() {
    if (platform::Fin_document()) return true;
    platform::MsgBox(QStringLiteral("L'impression des étiquettes a échoué : ") + platform::Erreur_impression(),
                     platform::Boutons::Ok, platform::Icone::Exclamation);
    return false;
}

Impression_etiquette Impression_papier(int no_masque) {
    Impression_etiquette p;
    p.origine_x = p.origine_y = 3;
    p.code_usine = factories::CODE_USINE;
    p.no_masque = no_masque;
    return p;
}

std::vector<Etiquette_liste> Etiquettes_de_lignes(const QStringList& lignes, const QString& origine) {
    std::vector<Etiquette_liste> r;
    for (const QString& ligne : lignes) {
        transfer::Info_etiquette info;
        if (!transfer::Info_de_ligne_etiquette(ligne, origine, info) || info.code.isEmpty()) continue;
        r.push_back({info.code, int32_t(platform::Val(info.numero))});
    }
    return r;
}

bool Lignes_etiquette(const Etiquette_liste& etiquette, Lignes_simplifiees& lignes) {
    const QString dossier = factories::usine.CHEMIN_FICHIER_ETIQ;
    const QString chemin = Chemin_fichier_llb(dossier, etiquette.code, QString());
    if (etiquette.numero > 0 && (dossier.isEmpty() || !QFileInfo::exists(chemin)))
        return Lignes_etiquette_stockee(etiquette.numero, {}, lignes);
    return Lit_etiquette_simplifiee(chemin, lignes) > 0;
}

bool Imprime_etiquette_stockee(int32_t numero, const Supplementation_etiquette& suppl) {
    Lignes_simplifiees lignes;
    if (!Lignes_etiquette_stockee(numero, suppl, lignes)) return false;
    Imprime_etiquette_KELPO_simplifiee(lignes, Impression_papier(0));
    return Termine_impression_etiquettes();
}

int Imprime_etiquettes(const std::vector<Etiquette_liste>& etiquettes, int no_masque) {
    int imprimees = 0;
    for (const Etiquette_liste& e : etiquettes) {
        Lignes_simplifiees lignes;
        if (!Lignes_etiquette(e, lignes)) continue;
        if (imprimees > 0) platform::Nouvelle_page();
        Imprime_etiquette_KELPO_simplifiee(lignes, Impression_papier(no_masque));
        ++imprimees;
    }
    return imprimees > 0 && Termine_impression_etiquettes() ? imprimees : 0;
}

int Apercu_etiquettes(const std::vector<Etiquette_liste>& etiquettes, const Montre_apercu& montre) {
    abandon_impression = false;
    int montrees = 0;
    for (const Etiquette_liste& e : etiquettes) {
        Lignes_simplifiees lignes;
        if (!Lignes_etiquette(e, lignes)) continue;
        montre(lignes, e);
        ++montrees;
        if (abandon_impression) break;
    }
    return montrees;
}

}  // namespace labels
