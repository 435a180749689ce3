#include "transfer/code_upkeep/code_grid_window.h"

#include <QScrollBar>
#include <algorithm>
#include <numeric>

#include "foundation/services/printed_files.h"
#include "foundation/services/table_printer.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "platform/ui/messages.h"
#include "transfer/code_upkeep/code_upkeep.h"

namespace transfer {

QLabel* Cree_etiquette_systeme(QWidget* parent) {
    auto* etiquette = new QLabel(parent);
    etiquette->setObjectName(QStringLiteral("ZLB_code"));
    QFont gras = etiquette->font();
    gras.setBold(true);
    gras.setPointSize(gras.pointSize() + 2);
    etiquette->setFont(gras);
    return etiquette;
}

void Prepare_grille_codes(foundation::Grille& grille, const QStringList& entetes, const std::vector<int>& largeurs) {
    using namespace foundation;
    const int n = int(largeurs.size());
    grille.Fixe_nb_colonnes(n);
    grille.Fixe_nb_lignes(2);
    for (int c = 0; c < n; ++c) {
        grille.Fixe_texte(0, c, entetes[c]);
        grille.Fixe_largeur_colonne(c, largeurs[c]);
    }
    grille.Fixe_alignement_colonne(1, int(Qt::AlignLeft | Qt::AlignVCenter));
    Ajuste_largeur_grille(grille);
    const int visibles = std::accumulate(largeurs.begin(), largeurs.end(), 0);
    grille.setFixedWidth(Twips_en_pixels(visibles) + grille.verticalScrollBar()->sizeHint().width() +
                         2 * grille.frameWidth() + 2);
    grille.setMinimumHeight(360);
}

void Dimensionne_grille_codes(foundation::Grille& grille, size_t nb) {
    grille.Fixe_nb_lignes(std::max<int>(2, int(nb) + 1));
    for (int c = 0; c < grille.Nb_colonnes(); ++c) grille.Fixe_texte(1, c, QString());
}

void Touche_grille_codes(foundation::Grille& grille, int& code, int derniere_colonne, size_t nb_lignes) {
    const int colonne = grille.Colonne();
    const int ligne = grille.Ligne();
    if (code == foundation::touche_entree) {
        code = 0;
        if (colonne < derniere_colonne) {
            grille.Fixe_colonne(colonne + 1);
        } else if (ligne < grille.Derniere_ligne()) {
            grille.Fixe_cellule(ligne + 1, 2);
            if (!grille.Ligne_visible(ligne + 1))
                grille.Fixe_premiere_ligne_visible(grille.Premiere_ligne_visible() + 1);
        } else {
            grille.Fixe_cellule(1, 2);
            grille.Fixe_premiere_ligne_visible(1);
        }
        return;
    }
    // Only the code cells are typed into; the number and the name stay as listed.
    if (colonne >= 2 && colonne <= derniere_colonne && ligne >= 1 && size_t(ligne) <= nb_lignes)
        foundation::Saisie_cellule(grille, code, foundation::saisie_chaine, 10);
    code = 0;
}

void Imprime_grille_codes(const foundation::Grille& grille, const QString& question, const QString& titre,
                          const std::vector<int>& largeurs, const QString& echec) {
    using namespace foundation;
    if (platform::MsgBox(question, platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    Initialise_tableau();
    quadrillage_tableau = true;
    lignes_par_page = 56;
    taille_police_tableau = 9;
    titres_tableau[1] = titre;
    titres_tableau[5] = QStringLiteral("No");
    for (size_t c = 0; c < largeurs.size(); ++c) largeurs_colonnes[int(c)] = largeurs[c];
    const int colonnes = int(largeurs.size()) - 1;
    for (int c = 0; c < colonnes; ++c) entetes_colonnes(c + 1, 1) = grille.Texte(0, c);
    const int n = grille.Derniere_ligne();
    for (int r = 1; r <= n; ++r) {
        libelles_lignes[r] = QString::number(r);
        for (int c = 0; c < colonnes; ++c) cellules_tableau(c + 1, r) = grille.Texte(r, c);
    }
    const Suivi_pdf pdf;
    if (!Imprime_tableau(n, colonnes)) platform::MsgBox(echec, platform::Boutons::Ok, platform::Icone::Exclamation);
    pdf.Annonce();
}

void Nettoie_codes_grille(foundation::Grille& grille) {
    for (int r = 1; r <= grille.Derniere_ligne(); ++r)
        for (int c : {2, 3}) grille.Fixe_texte(r, c, Nettoie_code_saisi(grille.Texte(r, c)));
}

void Quitte_grille_codes(QDialog& fenetre, const foundation::Grille& grille,
                         const foundation::Modele_grille& controle) {
    if (foundation::Grille_modifiee(grille, controle) &&
        platform::MsgBox(QStringLiteral("Voulez-vous quitter sans enregistrer les changements effectués ?"),
                         platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    fenetre.reject();
}

}  // namespace transfer
