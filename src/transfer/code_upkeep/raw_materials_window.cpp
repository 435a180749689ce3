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
#include "transfer/code_upkeep/code_grid_window.h"

namespace transfer {
FRM_matieres_premieres::FRM_matieres_premieres(QWidget* parent) : QDialog(parent) {
    using namespace foundation;
    setObjectName(QStringLiteral("FRM_matieres_premieres"));
    setWindowTitle(QStringLiteral("Suivi des codes usines et gestions des matieres premières"));
    setModal(true);

    ZLB_code = Cree_etiquette_systeme(this);
    CHK_tri_code = Cree_case(this, QStringLiteral("CHK_tri_code"), QStringLiteral("Tri par code"));
    CHK_sans_doublons = Cree_case(this, QStringLiteral("CHK_sans_doublons"), QStringLiteral("Sans contrôle doublons"));

    GRD_mp = new Grille(this, QStringLiteral("GRD_mp"));
    // A little wider than the old controls' twips: the codes and headers fit in today's fonts.
    Prepare_grille_codes(*GRD_mp, {"CodeORBEN", "Nom", "CodeGescom", "CodeUsine", "OK"}, {1200, 3500, 1400, 1400, 0});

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
    foundation::Sablier sablier;
    GRD_mp->Fixe_redessin(false);
    if (const auto liste = Liste_codes_mp(CHK_tri_code->isChecked())) {
        matieres = *liste;
        Dimensionne_grille_codes(*GRD_mp, matieres.size());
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

void FRM_matieres_premieres::Touche(int& code) { Touche_grille_codes(*GRD_mp, code, 3, matieres.size()); }

void FRM_matieres_premieres::Imprimer() {
    Imprime_grille_codes(*GRD_mp, QStringLiteral("Voulez-vous imprimer la liste des matières premières ?"),
                         QStringLiteral("Liste des matières premières système ") + factories::usine.CODE_USINE_ORBEN,
                         {15, 20, 110, 20, 20},
                         QStringLiteral("L'impression de la liste des matières premières a échoué !"));
}

void FRM_matieres_premieres::Valider() {
    Nettoie_codes_grille(*GRD_mp);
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
        foundation::Sablier sablier;
        ecrites = Enregistre_codes_mp(changees);
    }
    if (!ecrites) return;
    if (*ecrites > 0) platform::MsgBox(QStringLiteral("Changements enregistrés !"));
    accept();
}

void FRM_matieres_premieres::Quitter() { Quitte_grille_codes(*this, *GRD_mp, GRD_controle); }

}  // namespace transfer
