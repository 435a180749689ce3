#pragma once
// The one road by which the program runs SQL on its connections.
#include <QString>
#include <QVariantList>

#include "platform/database/database.h"

namespace foundation {

// A query is a statement whose first word (blanks trimmed, any case) is SELECT or SHOW; anything
// else is executed.
bool Est_requete_selection(const QString& requete);

// Journals "Requète     : " and the statement (debug mode), then runs it:
//  - a query on `base`, or on connexion_usines when `base` holds nothing;
//  - any other statement on `base`, or with no `base` on base_usines in the file mode and on
//    connexion_usines in the SQL mode;
//  - with `base_formulation`, only for a factory whose TYPE_ORIGINE is "ORBEN": on `base`, or on
//    OraDatabaseOrig, or on OraDatabaseOrigEtiq when that one holds nothing; with another
//    TYPE_ORIGINE nothing runs.
// Nothing is caught: a failing statement throws platform::Erreur_base.
//
// A query (SELECT, SHOW) opens a forward-only result set into `*resultat` (nothing runs: it stays
// empty). Returns True. Any other statement given here throws: it goes through the form below,
// whose count of rows must be looked at.
bool Execute_requete(const QString& requete, const platform::Connexion_ptr& base, platform::Resultat_ptr* resultat,
                     bool base_formulation = false);
// The number of that error (the one ADO gives for an operation its object does not allow).
inline constexpr long erreur_instruction_sans_compte = 3251;
// The same with `valeurs` bound to the statement's "?" placeholders, in order: every value that
// comes from outside (a login, a name typed, a code, a file's or another base's content) goes so,
// so that no text can change what the statement does. The journal shows the values in place:
// a password is never bound through here.
bool Execute_requete(const QString& requete, const QVariantList& valeurs, const platform::Connexion_ptr& base,
                     platform::Resultat_ptr* resultat, bool base_formulation = false);
// Any other statement (INSERT, UPDATE, DELETE, a table's definition): the number of rows it wrote,
// 0 when nothing ran. [[nodiscard]]: the caller checks it against what it meant to write (a row
// to update that is no longer there, a key that matched two) and acts, or says why any count will
// do (a table's definition, a purge of whatever is there).
[[nodiscard]] long Execute_requete(const QString& requete, const platform::Connexion_ptr& base = nullptr,
                                   bool base_formulation = false);
[[nodiscard]] long Execute_requete(const QString& requete, const QVariantList& valeurs,
                                   const platform::Connexion_ptr& base = nullptr, bool base_formulation = false);
// A statement whose count of rows tells its caller nothing: one that writes no row (a table's
// definition), or one over whatever rows match (a purge, a mark set on all of them)
// (platform::Connexion::Execute_sans_compte).
void Execute_requete_sans_compte(const QString& requete, const QVariantList& valeurs = {},
                                 const platform::Connexion_ptr& base = nullptr, bool base_formulation = false);
// A statement that must write exactly `attendues` rows (an INSERT of values, an UPDATE or a DELETE
// by a whole key): any other count throws platform::Erreur_base (erreur_lignes_inattendues, the
// counts and the statement in its description), which the caller's transaction undoes and its
// handling of a failing statement tells. Nothing runs, and nothing is thrown, where the other
// forms run nothing.
void Execute_requete_lignes(const QString& requete, const QVariantList& valeurs, const platform::Connexion_ptr& base,
                            long attendues = 1, bool base_formulation = false);
inline constexpr long erreur_lignes_inattendues = platform::erreurs_base::lignes_inattendues;
// The error Execute_requete_lignes throws, for a caller that counts the rows itself.
platform::Erreur_base Erreur_lignes(const QString& requete, const QVariantList& valeurs, long ecrites, long attendues);
// Throws that error when a statement run otherwise (on a connection of its own) wrote another
// number of rows than it meant to.
void Verifie_lignes(long ecrites, long attendues, const QString& requete, const QVariantList& valeurs = {});

// A statement that writes (UPDATE, DELETE, INSERT), run as Execute_requete runs it, giving the
// number of rows it changed: where a statement is meant to change a row, no row changed is a
// failure of its own, which the caller tells (a key that no longer matches, a condition no longer
// met), never a success. Throws platform::Erreur_base as Execute_requete does.
[[nodiscard]] long Execute_ecriture(const QString& requete, const QVariantList& valeurs,
                                    const platform::Connexion_ptr& base);

// A text to bind as the text it is: an empty text stays an empty text, never Null.
QVariant Texte_lie(const QString& texte);

// Runs a query on the factory production base (`*connexion`, or AdoConnectionRecupUsine when none
// is given or it holds nothing); `*resultat` gets the rows, or nothing for a query that returns
// none. With `reconnecter` the connection is opened again first. A failure reopens the connection
// as it was opened and runs the query again, three attempts in all; the last failure reaches the
// caller. A statement that writes is refused, as Execute_requete refuses it, before it runs: its
// count of rows would be lost (a write whose rows matter runs on the connection itself and checks
// them).
bool Execute_requete_recup(const QString& requete, platform::Connexion_ptr* connexion = nullptr,
                           platform::Resultat_ptr* resultat = nullptr, bool reconnecter = false);
// The same with values bound to the "?" placeholders.
bool Execute_requete_recup(const QString& requete, const QVariantList& valeurs,
                           platform::Connexion_ptr* connexion = nullptr, platform::Resultat_ptr* resultat = nullptr,
                           bool reconnecter = false);
// A statement over whatever rows match (a mark set on all of them, a purge), on that base by that
// rule: its count tells nothing, and running it again after a failure changes nothing more.
void Execute_requete_recup_sans_compte(const QString& requete, const QVariantList& valeurs = {},
                                       platform::Connexion_ptr* connexion = nullptr, bool reconnecter = false);
inline constexpr int tentatives_requete_recup = 3;

// The number of rows a statement processed, -1 when it fails (the error is not passed on).
int Execute_requete_oo4o(const QString& requete, const platform::Connexion_ptr& base, bool option = false);

// `texte`, or the word Null when it is empty, for the value lists of INSERT and UPDATE statements.
// The caller quotes the text and doubles its apostrophes: only for texts of the program itself;
// a value from outside is bound instead (see Execute_requete).
QString Renvoie_texte_ou_null(const QString& texte);

}  // namespace foundation
