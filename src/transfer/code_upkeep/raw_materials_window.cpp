#include "transfer/code_upkeep/raw_materials_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include "factories/record/factory_record.h"
#include "foundation/services/table_printer.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace transfer {
namespace {

struct Sablier {
    Sablier() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sablier() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

FRM_matieres_premieres::FRM_matieres_premieres(QWidget* parent) : QDialog(parent) {
    using namespace foundation;
    setObjectName(QStringLiteral("FRM_matieres_premieres"));
    setWindowTitle(QStringLiteral("Suivi des codes usines et gestions des matieres premières"));
    setModal(true);

    ZLB_code = new QLabel(this);
    ZLB_code->setObjectName(QStringLiteral("ZLB_code"));
    QFont gras = ZLB_code->font();
    gras.setBold(true);
    gras.setPointSize(gras.pointSize() + 2);
    ZLB_code->setFont(gras);
    CHK_tri_code = Cree_case(this, QStringLiteral("CHK_tri_code"), QStringLiteral("Tri par code"));
    CHK_sans_doublons = Cree_case(this, QStringLiteral("CHK_sans_doublons"), QStringLiteral("Sans contrôle doublons"));

    GRD_mp = new Grille(this, QStringLiteral("GRD_mp"));
    GRD_mp->Fixe_nb_colonnes(5);
    GRD_mp->Fixe_nb_lignes(2);
    const QStringList entetes = {"CodeORBEN", "Nom", "CodeGescom", "CodeUsine", "OK"};
    // A little wider than the old controls' twips: the codes and headers fit in today's fonts.
    const int largeurs[] = {1200, 3500, 1400, 1400, 0};
    for (int c = 0; c < 5; ++c) {
        GRD_mp->Fixe_texte(0, c, entetes[c]);
        GRD_mp->Fixe_largeur_colonne(c, largeurs[c]);
    }
    GRD_mp->Fixe_alignement_colonne(1, int(Qt::AlignLeft | Qt::AlignVCenter));
    Ajuste_largeur_grille(*GRD_mp);
    GRD_mp->setFixedWidth(Twips_en_pixels(1200 + 3500 + 1400 + 1400) + GRD_mp->verticalScrollBar()->sizeHint().width() +
                          2 * GRD_mp->frameWidth() + 2);
    GRD_mp->setMinimumHeight(360);

    BUT_imprimer = Cree_bouton(this, QStringLiteral("BUT_imprimer"), QStringLiteral("&Imprimer"));
    BUT_imprimer_controle =
        Cree_bouton(this, QStringLiteral("BUT_imprimer_controle"), QStringLiteral("&Imprimer contrôle"));
    BUT_valider = Cree_bouton(this, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));

    auto* haut = new QHBoxLayout;
    haut->addWidget(new QLabel(QStringLiteral("Système :"), this));
    haut->addWidget(ZLB_code);
    haut->addStretch();
    haut->addWidget(CHK_tri_code);
    haut->addWidget(CHK_sans_doublons);
    auto* milieu = new QHBoxLayout;
    milieu->addWidget(GRD_mp, 1);
    milieu->addLayout(Colonne_boutons({BUT_imprimer, BUT_imprimer_controle}, {BUT_valider, BUT_quitter}));
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(haut);
    tout->addLayout(milieu, 1);
    tout->addSpacing(14);
    resize(sizeHint().width(), 600);
    Ajoute_titre_forme(this);

    ZLB_code->setText(factories::usine.CODE_USINE_ORBEN);

    Sur_clic(CHK_tri_code, [this] {
        liste_a_faire = true;
        Active();
    });
    connect(GRD_mp, &Grille::Touche_pressee, this, [this](int& code) { Touche(code); });
    connect(BUT_imprimer, &QPushButton::clicked, this, [this] { Imprimer(); });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { Quitter(); });
}

void FRM_matieres_premieres::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

void FRM_matieres_premieres::Active() {
    if (!liste_a_faire) return;
    Sablier sablier;
    GRD_mp->Fixe_redessin(false);
    if (const auto liste = Liste_codes_mp(CHK_tri_code->isChecked())) {
        matieres = *liste;
        GRD_mp->Fixe_nb_lignes(std::max<int>(2, int(matieres.size()) + 1));
        for (int c = 0; c < 5; ++c) GRD_mp->Fixe_texte(1, c, QString());
        for (size_t k = 0; k < matieres.size(); ++k) {
            const Ligne_code_mp& m = matieres[k];
            const QStringList textes = {m.code, m.nom, m.code_gestion, m.code_usine, QString()};
            for (int c = 0; c < 5; ++c) GRD_mp->Fixe_texte(int(k) + 1, c, textes[c]);
        }
        foundation::Copie_grille_controle(*GRD_mp, GRD_controle);
    }
    GRD_mp->Fixe_redessin(true);
    liste_a_faire = false;
}

void FRM_matieres_premieres::Touche(int& code) {
    const int colonne = GRD_mp->Colonne();
    const int ligne = GRD_mp->Ligne();
    if (code == foundation::touche_entree) {
        code = 0;
        if (colonne <= 2) {
            GRD_mp->Fixe_colonne(colonne + 1);
        } else if (ligne < GRD_mp->Derniere_ligne()) {
            GRD_mp->Fixe_cellule(ligne + 1, 2);
            if (!GRD_mp->Ligne_visible(ligne + 1))
                GRD_mp->Fixe_premiere_ligne_visible(GRD_mp->Premiere_ligne_visible() + 1);
        } else {
            GRD_mp->Fixe_cellule(1, 2);
            GRD_mp->Fixe_premiere_ligne_visible(1);
        }
        return;
    }
    // Only the two code cells are typed into.
    if ((colonne == 2 || colonne == 3) && ligne >= 1 && size_t(ligne) <= matieres.size())
        foundation::Saisie_cellule(*GRD_mp, code, foundation::saisie_chaine, 10);
    code = 0;
}

void FRM_matieres_premieres::Imprimer() {
    using namespace foundation;
    if (platform::MsgBox(QStringLiteral("Voulez-vous imprimer la liste des matières premières ?"),
                         platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    Initialise_tableau();
    quadrillage_tableau = true;
    lignes_par_page = 56;
    taille_police_tableau = 9;
    titres_tableau[1] = QStringLiteral("Liste des matières premières système ") + factories::usine.CODE_USINE_ORBEN;
    titres_tableau[5] = QStringLiteral("No");
    const int largeurs[] = {15, 20, 110, 20, 20};
    for (int c = 0; c <= 4; ++c) largeurs_colonnes[c] = largeurs[c];
    for (int c = 0; c <= 3; ++c) entetes_colonnes(c + 1, 1) = GRD_mp->Texte(0, c);
    const int n = GRD_mp->Derniere_ligne();
    for (int r = 1; r <= n; ++r) {
        libelles_lignes[r] = QString::number(r);
        for (int c = 0; c <= 3; ++c) cellules_tableau(c + 1, r) = GRD_mp->Texte(r, c);
    }
    if (!Imprime_tableau(n, 4))
        platform::MsgBox(QStringLiteral("L'impression de la liste des matières premières a échoué !"),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
}

void FRM_matieres_premieres::Valider() {
    for (int r = 1; r <= GRD_mp->Derniere_ligne(); ++r)
        for (int c : {2, 3}) GRD_mp->Fixe_texte(r, c, Nettoie_code_saisi(GRD_mp->Texte(r, c)));
    std::vector<Ligne_code_mp> lignes = matieres;
    for (size_t k = 0; k < lignes.size(); ++k) {
        lignes[k].code_gestion = GRD_mp->Texte(int(k) + 1, 2);
        lignes[k].code_usine = GRD_mp->Texte(int(k) + 1, 3);
    }
    if (!CHK_sans_doublons->isChecked())
        for (const Doublon_mp& d : Doublons_mp(lignes))
            if (platform::MsgBox(d.message, platform::Boutons::OuiNon, platform::Icone::Question) !=
                platform::Reponse::Oui)
                return;
    if (!foundation::Grille_modifiee(*GRD_mp, GRD_controle)) {
        platform::MsgBox(QStringLiteral("Aucun changement effectué !"));
        accept();
        return;
    }
    std::vector<Ligne_code_mp> changees;
    for (size_t k = 0; k < lignes.size(); ++k) {
        if (!foundation::Ligne_modifiee(*GRD_mp, int(k) + 1, GRD_controle)) continue;
        // A row whose two codes were emptied keeps its stored code.
        if (lignes[k].code_gestion.isEmpty() && lignes[k].code_usine.isEmpty()) continue;
        changees.push_back(lignes[k]);
    }
    std::optional<int> ecrites;
    {
        Sablier sablier;
        ecrites = Enregistre_codes_mp(changees);
    }
    if (!ecrites) return;
    if (*ecrites > 0) platform::MsgBox(QStringLiteral("Changements enregistrés !"));
    accept();
}

void FRM_matieres_premieres::Quitter() {
    if (foundation::Grille_modifiee(*GRD_mp, GRD_controle) &&
        platform::MsgBox(QStringLiteral("Voulez-vous quitter sans enregistrer les changements effectués ?"),
                         platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    reject();
}

}  // namespace transfer
