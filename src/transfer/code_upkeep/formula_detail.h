#pragma once
// What the formula viewer FRM_formule_detail shows besides the formula itself: the check of its
// total, its sent date, its presence in the factory system, and the printing of its sheet, which
// the formula documents do through the hook below.
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

#include "formula/record/formula_record.h"
#include "platform/database/database.h"
#include "platform/system/program_state.h"

class QWidget;

namespace transfer {

struct Controle_total {
    QString texte;                   // ZLB_alerte
    bool rouge = false;              // shown in red
    bool pourcentages_nuls = false;  // ZLB_alerte0 shown
};
// "Le total est à 100%" when the sum rounds to 100.00, with the warning on lines without codes;
// else the problem with the sum.
Controle_total Controle_total_formule(const formula::Type_formule& formule);

// "Envoyé en usine le DD/MM/YYYY à HH:MM:SS" after 01/01/1900, else "Pas encore envoyé en usine !".
QString Texte_date_envoi(const QDateTime& date_production);

// The presence query of a version in the factory system's import table (codes bound).
struct Requete_presence {
    QString sql;
    QVariantList valeurs;
};
Requete_presence Requete_presence_qir(const QString& proprietaire, const QString& site, const QString& code,
                                      int indice_version);
// Whether the current factory's sends write formulas into a QIR base: a stage its transfer mode runs
// (the factory destination from mode 2 on, the management destination up to mode 2) of the kind
// "QIR" or "FERU". The settings of a stage the mode does not run stay as they were and count for
// nothing.
bool Envoi_dans_qir();
// Whether the version is in the factory system (factory code, then management code), looked for
// where the send writes it (formats::Exporte_formules_FERU): the QIR base of the factory destination
// the mode runs, else of its management destination; nothing when no such base is sent to or a
// query failed.
std::optional<bool> Presence_dans_qir(const formula::Type_formule& formule);

// What the viewer's QIR line (ZLB_alerte1) says of the version: hidden when the factory's sends
// write into no QIR base; else whether the version is there, or, when it could not be looked for
// (the base not open, a query refused), that it could not and why: never the answer of another
// version shown before.
struct Ligne_qir {
    bool visible = false;
    QString texte;
    bool rouge = false;
};
Ligne_qir Ligne_presence_qir(const formula::Type_formule& formule);

// A temporary file name of the work folder, "RJE" + site + "_" + a number + ".TMP", that no file
// holds yet.
QString Nom_fichier_fiche(const QString& dossier, const QString& site);

// Prints the sheet of the formulas of an RJE file (the formula documents, set by the program's
// wiring); unset: the button stays greyed.
using Impression_fiche_formule = std::function<bool(const QString& fichier_rje, QWidget* parent)>;
#define TRANSFER_FICHE_FORMULE(X) X(Impression_fiche_formule, imprime_fiche_formule, nullptr)
PIRANDEL_VARIABLES_PROGRAMME(TRANSFER_FICHE_FORMULE)

}  // namespace transfer
