/*
 * Reads labels from the two import tables of the label base, either one label with its lines or
 * the latest header of each product. Both readers query through Lit_etiquettes, which gives null
 * when nothing can be read, and leave the choice between headers to Plus_recente. The single-label
 * reader must settle the index first, because the lines are keyed by it; it then fills the
 * caller's simplified lines and the shared label variables. A date that does not read stops the
 * choice for its product, so no label is picked on a doubtful comparison.
 */
#include "formula/labels/imported_labels.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"

namespace formula {
namespace {

// The connection is tested here so that a missing label base ends as a journal entry and a null
// result, which the callers handle like a statement that did not run.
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
    // Rounds, then clamps before the cast, since converting a double outside the range of int16_t
    // is undefined: 40000 gives 32767.
    return int16_t(std::clamp(std::nearbyint(Nombre(r, colonne)), -32768.0, 32767.0));
}

// A text of the base as a message shows it: on one line, at most 40 characters.
QString Texte_montre(QString texte) {
    // Control characters, line breaks and tabs included, become blanks one for one. The dots come
    // on top of the 40 characters kept.
    for (QChar& c : texte)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    return texte.size() > 40 ? texte.left(40) + QStringLiteral("...") : texte;
}

// The code comes from the caller because the single-label query does not select IETIE_CODE.
Entete_importee Entete(const platform::Resultat& r, const QString& code) {
    return {code, Texte(r.Valeur(QStringLiteral("IETIE_LIB"))), Entier(r, QStringLiteral("IETIE_IND")),
            Entier(r, QStringLiteral("IETIE_VENR")), r.Valeur(QStringLiteral("IETIE_DATE"))};
}

}  // namespace

// One pass keeps the best header so far in `retenue` and its date in `derniere`, which stays empty
// while only undated headers have been seen. An empty list gives nothing and leaves `illisible`
// untouched.
std::optional<Entete_importee> Plus_recente(const std::vector<Entete_importee>& entetes, Entete_importee* illisible) {
    std::optional<Entete_importee> retenue;
    std::optional<QDateTime> derniere;
    for (const Entete_importee& e : entetes) {
        const std::optional<QDateTime> date = Date(e.date);
        // An empty or blank date counts as no date and stays in the comparison; other text that
        // does not convert ends the search, even when a good header was already kept.
        if (!date && !Texte(e.date).trimmed().isEmpty()) {
            if (illisible) *illisible = e;
            return std::nullopt;
        }
        // Example: index 3 undated, then index 1 and index 2 of the same day. Index 3 is kept as
        // the first, index 1 replaces it because it has a date, and index 2 wins the tie by its
        // higher index.
        const bool plus_recente =
            !retenue ||
            (date && (!derniere || *date > *derniere || (*date == *derniere && e.indice > retenue->indice))) ||
            (!date && !derniere && e.indice > retenue->indice);
        if (!plus_recente) continue;
        retenue = e;
        derniere = date;
    }
    return retenue;
}

QString Date_importee_montree(const Entete_importee& e) { return Texte_montre(Texte(e.date)); }

Dernieres_importees Lit_dernieres_etiquettes_importees() {
    Dernieres_importees d;
    auto r = Lit_etiquettes(QStringLiteral("Select IETIE_CODE,IETIE_LIB,IETIE_IND,IETIE_VENR,IETIE_DATE from "
                                           "IMPORT_ETIQ_ENT where IETIE_CUSI = ? order by IETIE_CODE"),
                            {foundation::Texte_lie(factories::usine.CODE_USINE_ORBEN)});
    if (!r) return d;
    std::vector<std::pair<QString, std::vector<Entete_importee>>> produits;
    for (; !r->Fin(); r->Suivant()) {
        const QString code = Texte(r->Valeur(QStringLiteral("IETIE_CODE")));
        // A code is compared with the last group only, so the grouping depends on the statement's
        // order by IETIE_CODE.
        if (produits.empty() || produits.back().first != code) produits.push_back({code, {}});
        produits.back().second.push_back(Entete(*r, code));
    }
    for (const auto& [code, entetes] : produits) {
        Entete_importee illisible;
        if (const auto e = Plus_recente(entetes, &illisible))
            d.etiquettes.push_back(*e);
        else
            d.illisibles.push_back(illisible);
    }
    return d;
}

int Lit_etiquette_importee(const QString& code_produit, std::vector<Type_ligne_etiquette_simplifiee>& lignes,
                           int16_t& indice) {
    etiquette_recto_verso = false;
    QString nom;
    int16_t version = 0;
    const QString site = factories::usine.CODE_USINE_ORBEN;

    // Only index 0 reads the headers. With an index given by the caller, the lines carry an empty
    // name and version 0.
    if (indice == 0) {
        auto r = Lit_etiquettes(QStringLiteral("Select IETIE_IND,IETIE_LIB,IETIE_VENR,IETIE_DATE from IMPORT_ETIQ_ENT "
                                               "where IETIE_CUSI = ? and IETIE_CODE = ? order by IETIE_DATE DESC"),
                                {site, code_produit});
        if (!r || r->Fin()) return 0;
        // The latest label is the one of the latest import date, compared as dates (a text date
        // sorts as text): a date that is none would make any label the latest, so none is read.
        std::vector<Entete_importee> entetes;
        for (; !r->Fin(); r->Suivant()) entetes.push_back(Entete(*r, code_produit));
        Entete_importee illisible;
        const std::optional<Entete_importee> retenue = Plus_recente(entetes, &illisible);
        if (!retenue) {
            foundation::Ecrit_journal(QStringLiteral("IMPORT_ETIQ_ENT : date d'import illisible pour ") +
                                      code_produit.left(80));
            platform::MsgBox(QStringLiteral("La date d'import \"") + Date_importee_montree(illisible) +
                                 QStringLiteral("\" de l'étiquette importée ") + Texte_montre(code_produit) +
                                 QStringLiteral(" (indice ") + QString::number(illisible.indice) +
                                 QStringLiteral(") n'est pas une date : la dernière étiquette importée de ce produit "
                                                "ne peut être connue, aucune n'est lue. Corrigez cette date dans "
                                                "la table IMPORT_ETIQ_ENT de la base des étiquettes."),
                             platform::Boutons::Ok, platform::Icone::Exclamation);
            return 0;
        }
        // The caller's index is set before the lines are read, so it holds the label found even if
        // that label turns out to have no lines.
        indice = retenue->indice;
        version = retenue->version;
        nom = retenue->nom;
    }

    auto r = Lit_etiquettes(QStringLiteral("Select * from IMPORT_ETIQUETTE where IETIQ_CUSI = ? and IETIQ_CODE = ? "
                                           "and IETIQ_IND = ? order by IETIQ_LIGNE"),
                            {site, code_produit, int(indice)});
    if (!r) return 0;
    // The shared label is reset only once the statement has run; after a failure these three
    // variables still describe the former label.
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
        // The sum is made of whole numbers, so the exact comparison with 120 below is reliable: a
        // width of 110 with a margin of 10 gives 120, then 130.
        largeur_etiquette = std::max(largeur_etiquette, double(l.largeur + l.marge));
        lues.push_back(l);
        r->Suivant();
    }
    // A width of 120 mm is taken as the 130 mm label.
    if (largeur_etiquette == 120) largeur_etiquette = 130;
    nb_lignes_etiquette = int16_t(lues.size());
    // The lines are gathered apart and moved at the end, so a label without lines leaves the
    // caller's vector as it was.
    if (!lues.empty()) lignes = std::move(lues);
    return nb_lignes_etiquette;
}

}  // namespace formula
