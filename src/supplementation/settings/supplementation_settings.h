#pragma once
// The rules of the supplementation calculation settings window, without the window: its checks
// at Valider, the normalisation of its management-base and list boxes, and the layout rules of
// its two code-rule tabs.
#include <QString>
#include <optional>

namespace supplementation {

// What Valider checks, as typed; the boxes it normalises are changed in place.
struct Saisie_calculs_suppl {
    int mode_calcul = 0;  // 0, 1, 2
    QString pourcentage_incorporation;
    bool calcul_kelpo = false;
    QString chemin_tavlin;
    bool correspondance = false;
    QString dsn, base, uid, pwd, code_site_orig, code_site_dest;
    bool sur_conditionnement = false;
    QString conditionnement;
    bool sur_serv = false;
    QString serv;
    QString code_usine_suppl;
};

// A management-base or list box as stored: in capitals, every blank removed.
QString Code_normalise(const QString& texte);

// The checks of Valider in order, the first refusal's message; std::nullopt when all pass. The
// TAVLIN path (when labels are computed by the platform) must name an existing folder whose request
// folder "IN" (found whatever its case) takes a file: TOTO.TXT is written there and removed; the
// path is given back with its final "/".
std::optional<QString> Verifie_calculs_suppl(Saisie_calculs_suppl& s);

// POURCENTAGE_INCORPORATION as stored: the box as a whole number, at least 10.
int Pourcentage_incorporation_stocke(const QString& texte);

// The length box's caption: "Longueur code :" when none of the four rule boxes of its tab is
// ticked (the code is then a number in the range), else "Longueur suffixe :".
QString Libelle_longueur(bool aucune_regle);

}  // namespace supplementation
