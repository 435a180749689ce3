#pragma once
// The debug journal: one dated line per call, written only in debug mode.
#include <QString>

namespace platform {
class Erreur_base;
}

namespace foundation {

// Appends "date time : texte" to the journal. Never fails towards the caller.
void Ecrit_journal(const QString& texte);
// Same; when `chemin` is empty it receives the journal's full path, otherwise the line goes to
// the file `chemin` names.
void Ecrit_journal(const QString& texte, QString& chemin);
// A base's refusal: "Erreur <number> : <description>".
void Journalise_erreur(const platform::Erreur_base& e);

// The journal's full path: "Pirandel.err" (or the sibling programs' names) in the journal folder.
QString Chemin_journal();

// The date and time as the journal writes them: the short date and the long time of the
// program's regional settings ("dd/mm/yyyy hh:nn:ss").
QString Horodatage_journal();

// The journal the main window's "Visu" and "Del" buttons work on: "PIRANDEL.ERR" in the journal
// folder (the work folder when there is none yet), found whatever the case of its name.
QString Chemin_journal_affiche();
// How many times the deletion is tried before it is reported as impossible (the file may be held
// by another program).
inline constexpr int essais_effacement_journal = 5;
// "Del": asks, deletes the journal (a few tries) and says so. The main window then shows what is
// left as "Visu" does (journal_window.h).
void Efface_journal();

// The heartbeat file MOSKEVAR.TOP in repertoire_top, rewritten whole with the current date and time;
// false when it could not be.
[[nodiscard]] bool Ecrit_fichier_top();

}  // namespace foundation
