#pragma once
// The current factory's rinse formulas: formulas in whose production one raw material is partly
// replaced by a rinse raw material. The rows live in the formulation schema's maker table
// (table_form_avec_rincage of the factory record), keyed by the factory's site number and the
// formula code. Reads go to the formulation connection, writes through the query runner for the
// formulation schema. Codes are quoted literals with their apostrophes doubled; the site and the
// percentage go in as numbers. Failing statements throw platform::Erreur_base.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace formula {

struct Rincage {
    QString code_formule;
    QString code_mp;
    QString code_subst;
    double pourcentage = 0;
};

// The factory's formula codes, in code order.
QStringList Lit_codes_rincages();
// Every row of the factory, in formula code order.
std::vector<Rincage> Lit_rincages();
std::optional<Rincage> Lit_rincage(const QString& code_formule);

// What the edit window shows: the descriptions of its three codes ("" for a code that is not
// valid) and the percentage as typed.
struct Saisie_rincage {
    bool ajout = true;
    QString code_formule, code_mp, code_subst, pourcentage;
    QString nom_formule, nom_mp, nom_subst;
};
// The descriptions of the codes typed, from the formulation schema.
QString Description_formule_rincage(const QString& code_formule);
QString Description_mp_usine(const QString& code_mp_usine);
// Checks the entry and writes it: "" when saved, else the message that refuses it.
QString Enregistre_rincage(const Saisie_rincage& saisie);
void Supprime_rincage(const QString& code_formule);

}  // namespace formula
