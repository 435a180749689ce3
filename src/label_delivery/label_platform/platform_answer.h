#pragma once
// The answers of the label-calculation platform: XML files it drops into its answer folder, one
// per request. Each holds, under any root, LabelRequests elements holding LabelRequest elements;
// the child LabelHistoryId of a LabelRequest is the number of the label the platform computed and
// stored in the formulation system (0 when it could not compute it), and a child ErrorMessage may
// say why. A complete answer also carries the computed label itself (Lit_reponse_KELPO).
//
// An answer is outside input: a file that is not well-formed XML, that holds no LabelRequests, or
// whose LabelHistoryId is not a whole label number is "unreadable" and never taken for a refusal.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "formula/labels/label_lines.h"

namespace label_delivery {

// What an answer file says.
struct Reponse_plateforme {
    enum class Etat { Absente, Illisible, Lue };
    Etat etat = Etat::Absente;
    // Illisible: why, in French ("le document XML est mal formé à la ligne 3, colonne 7").
    QString erreur;
    // Lue: the LabelHistoryId of the last LabelRequest that carries one (0: refused).
    int32_t numero_etiquette = 0;
    // The text of the first ErrorMessage of each LabelRequest that has one, in document order.
    QStringList messages_erreur;
    // What the answer repeats of the request it answers, when it does: the Id of each
    // ReferenceSpecification and the text of each FilePath directly under a LabelRequest, in
    // document order. The reader of an answer checks them against what it asked.
    QStringList formules_demandees;
    QStringList chemins_demandes;
    bool Refusee() const { return etat == Etat::Lue && numero_etiquette == 0; }
};

// An answer's bytes read; never Absente.
Reponse_plateforme Lit_reponse_plateforme(const QByteArray& contenu);
// The answer file at `chemin`; Absente when there is no file there. A file larger than
// taille_maximale_reponse is unreadable.
Reponse_plateforme Lit_fichier_reponse(const QString& chemin);
inline constexpr qint64 taille_maximale_reponse = 2 * 1024 * 1024;

// The label number of an answer file: 0 when the file is missing or unreadable, or when the
// platform refused the label.
int32_t Renvoie_id_historique_etiquette(const QString& chemin);

// True when the first ErrorMessage of some LabelRequest of the answer file holds "Etiquette
// invalide" (any case); False for a missing or unreadable file.
bool Reponse_etiquette_invalide(const QString& chemin);

// A complete answer: the product (the last Specification of Specifications) and the computed
// label's lines, as detailed label lines carrying that identity.
struct Etiquette_reponse {
    QString numero_produit;  // Specification/Id
    QString nom_produit;     // Specification/Name
    QDate date_etiquette;    // the first ten characters of Specification/CreatedOn, yyyy-mm-dd
    QString langue;          // ReceiverId of its first LanguageDescription
    std::vector<formula::Type_ligne_etiquette_detaillee> lignes;
};
// Reads a complete answer (Lue or Illisible only; the label is empty unless Lue). A line whose
// LabelSection has ReceiverId "BLEND" (any case), or whose Text holds "§LOT_NR", is left out.
Reponse_plateforme Lit_etiquette_reponse(const QByteArray& contenu, Etiquette_reponse& etiquette);

// The management code an exchange name carries: the file name without its folder and its last
// four characters, after its first "_" and before the next ("35_G1234_12.xml" gives "G1234").
QString Code_gestion_du_nom_reponse(const QString& chemin);

// Reads a complete answer file, names the product after the supplemented formula of the
// management code its name carries (`code_du_nom`) when there is one, and simplifies the label
// into `lignes`, its .LLB file named after that code. Gives the number of lines (0 when the file
// is missing or unreadable, or carries no line).
int Lit_reponse_KELPO(const QString& chemin, std::vector<formula::Type_ligne_etiquette_simplifiee>& lignes,
                      bool code_du_nom);

}  // namespace label_delivery
