#pragma once
// The two species lists of the own database: the management species (ESPECES) and the
// formulation species (ESPECES_ORBEN, each with the code of its management species). Every
// statement goes to the own database in the mode in force, texts as quoted literals with their
// apostrophes doubled, except the import's reading of the formulation base and, for a factory of
// origin "ORBEN", the supplementations' use test. Failures of statements throw
// platform::Erreur_base.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace factories {

enum class Liste_especes { Orben, Gescom };
// "ORBEN" or "GESCOM", as the windows write it.
QString Nom_liste(Liste_especes liste);

// Every name of the list, in name order.
QStringList Lit_noms_especes(Liste_especes liste);
// The name of a code, the code of a name; "" when absent.
QString Nom_espece(Liste_especes liste, const QString& code);
QString Code_espece(Liste_especes liste, const QString& nom);
// CODE_GESCOM of a formulation species; "" when there is no row or it is Null.
QString Code_gescom_espece_ORBEN(const QString& code);

// What the edit window was given.
struct Saisie_espece {
    bool ajout = true;  // "AJOUT", else "MODIF"
    Liste_especes liste = Liste_especes::Orben;
    QString code;
    QString nom;  // replaced by its trimmed, upper-cased form
    QString code_gescom;
};
// Checks the entry and writes it: "" when saved, else the message that refuses it.
QString Enregistre_espece(Saisie_espece& saisie);

// A management species in use: by a factory, or by a supplementation of the current factory
// (in the maker table of a factory of origin "ORBEN", else in the own database). The message
// that refuses its deletion, "" when it may go. With no supplementation table known (no factory
// of origin "ORBEN" read since start-up) only the factories are looked at.
QString Verifie_espece_supprimable(const QString& code);
void Supprime_espece(Liste_especes liste, const QString& code);

// The import of the formulation species from the formulation base of site 21: False when there
// is no such factory or its base does not open ("Mise à jour impossible !"). Codes whose leading
// number is below 100 are added or renamed; imported rows get no management code.
bool Importe_especes_ORBEN();

}  // namespace factories
