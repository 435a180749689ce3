#include "formula/labels/imported_labels.h"

#include <algorithm>
#include <cmath>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"

namespace formula {
namespace {

platform::Resultat_ptr Lit_etiquettes(const QString& requete, const QVariantList& valeurs) {
    if (!foundation::OraDatabaseOrigEtiq) {
        foundation::Ecrit_journal(QStringLiteral("Base des étiquettes non ouverte : ") +
                                  platform::Requete_lisible(requete, valeurs));
        return nullptr;
    }
    return Lit_formulation(requete, valeurs, foundation::OraDatabaseOrigEtiq);
}

double Nombre(const platform::Resultat& r, const QString& colonne) {
    return platform::Valeur_numerique(r.Valeur(colonne));
}
int16_t Entier(const platform::Resultat& r, const QString& colonne) {
    return int16_t(std::clamp(std::nearbyint(Nombre(r, colonne)), -32768.0, 32767.0));
}

}  // namespace

int Lit_etiquette_importee(const QString& code_produit, std::vector<Type_ligne_etiquette_simplifiee>& lignes,
                           int16_t& indice) {
    etiquette_recto_verso = false;
    QString nom;
    int16_t version = 0;
    const QString site = factories::usine.CODE_USINE_ORBEN;

    if (indice == 0) {
        auto r = Lit_etiquettes(QStringLiteral("Select IETIE_IND,IETIE_LIB,IETIE_VENR from IMPORT_ETIQ_ENT where "
                                               "IETIE_CUSI = ? and IETIE_CODE = ? order by IETIE_DATE DESC"),
                                {site, code_produit});
        if (!r || r->Fin()) return 0;
        indice = Entier(*r, QStringLiteral("IETIE_IND"));
        version = Entier(*r, QStringLiteral("IETIE_VENR"));
        nom = Texte(r->Valeur(QStringLiteral("IETIE_LIB")));
    }

    auto r = Lit_etiquettes(QStringLiteral("Select * from IMPORT_ETIQUETTE where IETIQ_CUSI = ? and IETIQ_CODE = ? "
                                           "and IETIQ_IND = ? order by IETIQ_LIGNE"),
                            {site, code_produit, int(indice)});
    if (!r) return 0;
    nb_lignes_etiquette = 0;
    largeur_etiquette = 0;
    lignes_etiquette.clear();
    std::vector<Type_ligne_etiquette_simplifiee> lues;
    while (!r->Fin()) {
        Type_ligne_etiquette_simplifiee l;
        l.numero_etiquette = indice;
        l.nom_produit = nom;
        l.code_produit = code_produit;
        l.version_affichee = version;
        l.texte = Texte(r->Valeur(QStringLiteral("IETIQ_TEXTE"))).replace(QLatin1Char('\t'), QLatin1Char(' '));
        if (l.texte.contains(marque_recto_verso)) etiquette_recto_verso = true;
        l.police = Texte(r->Valeur(QStringLiteral("IETIQ_Police")));
        l.taille = Nombre(*r, QStringLiteral("IETIQ_Taille"));
        l.barre = Nombre(*r, QStringLiteral("IETIQ_StrikeOut")) != 0;
        l.gras = Nombre(*r, QStringLiteral("IETIQ_Gras")) != 0;
        l.souligne = Nombre(*r, QStringLiteral("IETIQ_Souligne")) != 0;
        l.italique = Nombre(*r, QStringLiteral("IETIQ_Italique")) != 0;
        l.marge = Entier(*r, QStringLiteral("IETIQ_Marge"));
        l.largeur = Entier(*r, QStringLiteral("IETIQ_largeur"));
        l.alignement = Entier(*r, QStringLiteral("IETIQ_Alignement"));
        largeur_etiquette = std::max(largeur_etiquette, double(l.largeur + l.marge));
        lues.push_back(l);
        r->Suivant();
    }
    // A width of 120 mm is taken as the 130 mm label.
    if (largeur_etiquette == 120) largeur_etiquette = 130;
    nb_lignes_etiquette = int16_t(lues.size());
    if (!lues.empty()) lignes = std::move(lues);
    return nb_lignes_etiquette;
}

}  // namespace formula
