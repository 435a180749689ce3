#pragma once
// Posting the tonnage lines of a retrieval into the formulation system: each line is checked (its
// formula known, its day in the version's production period within the factory's tolerance, or no
// older than five days where no version is checked), posted through the formulation schema's
// package (pck_st_pfo.f_ton_n), then, for a factory's production base, its batch is flagged at the
// factory and its component consumption rebuilt (batch_posting.h), or, for a factory's files, its
// lines noted posted in the own database (file_line_posting.h); the lines held back become error
// lines with their messages. The error lines the user ticked are posted again the same way.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <optional>
#include <vector>

#include "production/posting/error_lines.h"
#include "production/retrieval/tonnage_lines.h"

namespace production {

// What the formulation system is told of one produced tonnage.
struct Tonnage_a_integrer {
    QString code_usine;
    QString formule;
    int32_t version = 0;
    QDate date;
    double tonnes = 0;
};

struct Instruction_liee {
    QString sql;
    QVariantList valeurs;
    bool operator==(const Instruction_liee&) const = default;
};

// The package call: the formula, the version and LONGUEUR_CODE_FORM as texts, the date as a
// to_date literal, the tonnes; the factory "PRAVIN" names its product first (its code, then 0).
// Every value is bound. `date_saisie` not empty: the date is handed as that text, as the
// re-posting of "PRAVIN" does.
Instruction_liee Bloc_tonnage(const Tonnage_a_integrer& t, const QString& date_saisie = QString());
// Runs it on the formulation connection. False when the formulation system refused it, with the
// base's description in `erreur`.
bool Integre_tonnage(const Tonnage_a_integrer& t, QString& erreur, const QString& date_saisie = QString());

// A version's production period: from the day it was put in production to the day the next one
// was (today when none).
struct Periode_version {
    QDateTime debut, fin;
};

// What becomes of a line whose formula is known: nothing when it is posted, else its kind. With a
// tolerance (days allowed after the version's end) and a line that is not a supplementation
// component, the period decides (no period: the first kind); otherwise, outside the region "BM",
// a line more than five days old is held back.
std::optional<Genre_erreur> Classe_tonnage(const QDate& date, bool composant, int tolerance, const QString& region,
                                           const std::optional<Periode_version>& periode, const QDate& aujourdhui);

struct Resultat_envoi {
    std::vector<Ligne_erreur> erreurs;  // in the order of the lines
    QStringList messages;               // the problem list
    int integrees = 0;                  // lines posted
};

// Posts the lines of a retrieval for the current factory (Envoi_tonnages_ORBEN). The formula of a
// parasite code is never posted, its batch only flagged. A batch is flagged and its components
// rebuilt only once its tonnage is in the formulation system; a refused tonnage becomes an error
// line, its batch left to come back. Every line held back has its reason in the problem list; a
// formula number the formulation system does not hold is an unknown product (red), not a date out
// of its period.
Resultat_envoi Envoi_tonnages_ORBEN(const std::vector<Ligne_tonnage>& lignes, const Suivi& suivi);

enum class Issue_reprise {
    Refusee,       // a ticked line is not complete: its message was shown, nothing was posted
    Aucune_ligne,  // no line was ticked
    Faite,
};

// Posts the ticked error lines again (BUT_valider_cochees): each must have a formula, a date not
// in the future and tonnes. `controle` holds the lines as they were retrieved, row for row (a line
// added since has none). The lines that went through leave `erreurs`; messages are added to
// `messages`; the failures and the end are told in message boxes.
Issue_reprise Valide_lignes_cochees(std::vector<Ligne_erreur>& erreurs, const std::vector<Ligne_erreur>& controle,
                                    QStringList& messages, const Suivi& suivi);

}  // namespace production
