/*
 * Lists the raw materials in an editable grid and saves the management and factory codes that
 * changed. FRM_codes supplies the grid and the common steps, while this class fills the rows and
 * decides what to do about duplicates. Entry k of matieres matches grid row k + 1, and the save
 * depends on it. Duplicates do not block the save here: the user may accept them one by one or
 * switch the check off.
 */
#include "transfer/code_upkeep/raw_materials_window.h"

#include "factories/record/factory_record.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace transfer {

// Columns 2 and 3 hold the two editable codes, and Valider reads them by these numbers. Dispose
// gets a null frame because this window has no search box.
FRM_matieres_premieres::FRM_matieres_premieres(QWidget* parent)
    : FRM_codes(parent, QStringLiteral("FRM_matieres_premieres"),
                QStringLiteral("Suivi des codes usines et gestions des matieres premières"),
                // A little wider than the old controls' twips: the codes and headers fit in today's fonts.
                {QStringLiteral("GRD_mp"),
                 {"CodeORBEN", "Nom", "CodeGescom", "CodeUsine", "OK"},
                 {1200, 3500, 1400, 1400, 0},
                 3}) {
    GRD_mp = grille;
    CHK_tri_code = Case_liste(QStringLiteral("CHK_tri_code"), QStringLiteral("Tri par code"));
    // A check of the save, not of the list.
    CHK_sans_doublons =
        foundation::Cree_case(this, QStringLiteral("CHK_sans_doublons"), QStringLiteral("Sans contrôle doublons"));
    Dispose({CHK_tri_code, CHK_sans_doublons}, nullptr, 600);
}

// A failed read returns before matieres or the grid change, so the two stay aligned. The row keeps
// the material's numero as its data, while column 0 shows its code.
std::optional<size_t> FRM_matieres_premieres::Remplit_liste() {
    const auto liste = Liste_codes_mp(CHK_tri_code->isChecked());
    if (!liste) return std::nullopt;
    matieres = *liste;
    Dimensionne(matieres.size());
    for (size_t k = 0; k < matieres.size(); ++k) {
        const Ligne_code_mp& m = matieres[k];
        const QStringList textes = {m.code, m.nom, m.code_gestion, m.code_usine, QString()};
        for (int c = 0; c < 5; ++c) GRD_mp->Fixe_texte(int(k) + 1, c, textes[c]);
        GRD_mp->Fixe_donnee_ligne(int(k) + 1, m.numero);
    }
    return matieres.size();
}

void FRM_matieres_premieres::Imprimer() {
    Imprime_liste(QStringLiteral("Voulez-vous imprimer la liste des matières premières ?"),
                  QStringLiteral("Liste des matières premières système ") + factories::usine.CODE_USINE_ORBEN,
                  {15, 20, 110, 20, 20}, QStringLiteral("L'impression de la liste des matières premières a échoué !"));
}

void FRM_matieres_premieres::Valider() {
    Nettoie_codes();
    std::vector<Ligne_code_mp> lignes = matieres;
    for (size_t k = 0; k < lignes.size(); ++k) {
        lignes[k].code_gestion = GRD_mp->Texte(int(k) + 1, 2);
        lignes[k].code_usine = GRD_mp->Texte(int(k) + 1, 3);
    }
    // One question per duplicate, and the first answer other than yes stops the save before
    // anything is written: with three duplicates, a no to the second means the third is never
    // asked.
    if (!CHK_sans_doublons->isChecked())
        for (const Doublon_mp& d : Doublons_mp(lignes))
            if (platform::MsgBox(d.message, platform::Boutons::OuiNon, platform::Icone::Question) !=
                platform::Reponse::Oui)
                return;
    if (Sans_changement()) return;
    std::vector<Ligne_code_mp> changees;
    // Changed rows are numbered from 1, so row 4 takes lignes[3].
    for (int r : Lignes_changees()) changees.push_back(lignes[size_t(r - 1)]);
    std::optional<int> ecrites;
    {
        foundation::Sablier sablier;
        ecrites = Enregistre_codes_mp(changees);
    }
    // No value means the save failed, and the window stays as it is; a count of 0 is a result and
    // goes on to the normal ending.
    if (!ecrites) return;
    Fin_enregistrement(*ecrites);
}

}  // namespace transfer
