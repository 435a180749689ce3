#pragma once
// What the transfer window does besides sending: printing the ticked formulas, marking formula
// versions as produced without sending them, deleting formula source files, and preparing what the
// detail, label and supplementation windows are handed. Each takes the list lines as the window
// shows them (transfer/lists/list_lines.h) and reads their fields by position; the window only
// passes its lines and refills its lists afterwards.
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/system/program_state.h"

namespace transfer {

// A new temporary RJE file of the open factory's work folder (named as the formula viewer's, free
// whatever the number of files already there).
QString Nom_fichier_rje_temporaire();

// "&Imprimer" of the formula origin. `formules`: the selected lines of the formula list (origin
// "ORBEN"), `ligne_courante` whether that list has a current line; `fichiers`: the selected lines
// of the formula-file list (origin "TEXTE"). Gives the number of formulas sent to the printer's
// document (0 when nothing was printed). The work files of the print (the selection's RJE file,
// the Word document) are removed once printed.
int Imprime_formules(const QStringList& formules, bool ligne_courante, const QStringList& fichiers);

// "Forcer": the selected versions of "A produire" recorded as produced on 01/01/2000, without a
// send, after the question. True when the list must be refilled (the forcing ran).
bool Force_formules(const QStringList& formules);

// "Supprimer": deletes the selected formula files of `dossier` (name field + "." + `extension`),
// after the two questions. True when the list must be refilled.
[[nodiscard]] bool Supprime_fichiers_formules(const QStringList& fichiers, const QString& dossier,
                                              const QString& extension);

// The label choice for the sales representatives: one row per line of "A envoyer", then one per
// line of "Déjà envoyées": the row number from 1, the code, the name and the formula number.
QList<QStringList> Lignes_choix_etiquettes(const QStringList& a_envoyer, const QStringList& deja_envoyees);

// What the formula viewer is handed: from the formula list (tag "ORBEN") or from the formula-file
// list (tag FORMAT_FICHIER_FORM, only the number).
struct Detail_formule {
    QString nom;
    QString spec;
    QString ver_toon;
    QString ver;
    QString tag;
    bool operator==(const Detail_formule&) const = default;
};
Detail_formule Detail_de_ligne_formule(const QString& ligne);
Detail_formule Detail_de_fichier_formule(const QString& ligne, const QString& format);

// What the label information window is handed for a line of a label list; nothing for an origin
// other than "ORBEN" or "TEXTE".
struct Info_etiquette {
    QString code;
    QString numero;
    QString origine;
    QString dossier;
    QString formule;
    QString nom;
    QString version;
    bool operator==(const Info_etiquette&) const = default;
};
bool Info_de_ligne_etiquette(const QString& ligne, const QString& origine, Info_etiquette& info);

// A formula whose supplementations are shown: its number and name (empty: none handed over).
struct Formule_supplementee {
    QString numero;
    QString nom;
    bool operator==(const Formule_supplementee&) const = default;
};
// From the current line of the formula list; False after "Sélectionnez d'abord une formule !" when
// there is none.
bool Formule_de_ligne_courante(const QString* ligne, Formule_supplementee& formule);

// Handed to the windows opened through the registry, which read them when they open:
// etiquette_a_decrire (label information),
// etiquettes_a_choisir (label choice for the sales representatives), formule_a_supplementer
// (supplementations of a formula), format_page_etiquette (label selection: "A4" from this window),
// etiquettes_a_imprimer, masque_a_imprimer, etiquettes_suppl_a_imprimer and
// dossier_etiquettes_a_imprimer (label preview and print: the selected lines of the label list of
// the sub-tab shown, or of the label-file list for labels that are files; the mask chosen in
// LST_masques; "Etiquettes suppl." ticked; the folder of the label-file list), and
// fichiers_etiquettes_a_imprimer (the label-file list's selected lines' own files).
#define TRANSFER_ACTIONS(X)                             \
    X(Info_etiquette, etiquette_a_decrire, {})          \
    X(QList<QStringList>, etiquettes_a_choisir, {})     \
    X(Formule_supplementee, formule_a_supplementer, {}) \
    X(QString, format_page_etiquette, {})               \
    X(QStringList, etiquettes_a_imprimer, {})           \
    X(QString, masque_a_imprimer, {})                   \
    X(bool, etiquettes_suppl_a_imprimer, false)         \
    X(QString, dossier_etiquettes_a_imprimer, {})       \
    X(QStringList, fichiers_etiquettes_a_imprimer, {})
PIRANDEL_VARIABLES_PROGRAMME(TRANSFER_ACTIONS)

}  // namespace transfer
