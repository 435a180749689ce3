#pragma once
// The reading's fifth stage: what each line placed (line_placing.h) becomes, by the rule that
// placed it (reading_rules.h): posted, noted as a copy, held for the user's decision, held back as
// remembered, or cut short; and the lines remembered that no file read holds any more.
#include <QString>
#include <QStringList>
#include <map>
#include <tuple>
#include <vector>

#include "production/text_files/line_placing.h"

namespace production::depot {

// How a retrieval sorts the lines of a factory's files out: those to post (added into their tonnage
// lines), those held for the user's decision and those whose posting was cut short, each with its
// messages; the formula of each code looked up once.
class Tri {
public:
    Tri(Lecture_depot& lecture, QStringList& problemes, bool lim, bool wup)
        : lecture(lecture), problemes(problemes), lim(lim), wup(wup) {}

    QString Formule_de(const Ligne_de_fichier& o);
    // A line to post, or to hold for the user to post knowingly (a negative quantity).
    void A_integrer(const Ligne_de_fichier& o);
    // A line whose posting was cut short: with those of the posting that claimed it, one tonnage.
    void Interrompue(const Ligne_de_fichier& o);
    // A line that may be a production posted already: it waits, unticked, for the user's decision.
    void Douteuse(const Ligne_de_fichier& o);
    // A held line, as it is remembered: waiting for the user's decision, or posted again.
    void Retenue(const Ligne_de_fichier& o);
    // A line remembered not posted: cut short, or held.
    void A_revoir(const Ligne_memorisee& m);
    // The lines cut short, told, into the reading.
    void Termine();

    Lecture_depot& lecture;
    QStringList& problemes;

private:
    QString Formule(const QString& code, int32_t version);
    const bool lim, wup;
    std::map<QString, QString> formules;  // by code and version, for this run
    Index_productions index_lignes;
    std::map<std::tuple<QString, QString, QString, int32_t, int32_t>, Ligne_erreur> interrompues;
};

// What each line read becomes, file by file, and the lines remembered of each that it no longer
// holds; the progress told to `suivi`.
void Trie_les_lignes(Fichiers_lus& fl, Tri& tri, const Dossiers_lecture& dossiers, const Suivi& suivi);

// What is noted of each file read: its bytes as read, its lines' chain, whether every line of it
// was read, a WUP file's day, the name it had before a rotation.
void Note_les_fichiers_lus(Depot_trouve& d, const Identification& id, const Fichiers_lus& fl, Lecture_depot& lecture);

// The lines that wait and that no file read holds: those that followed their bytes into a file left
// as it was, and those of a file not read again (left as it was, archived, or taken away by the
// factory), as remembered; those of a file found but not readable wait for it.
void Reprend_les_retenues(Depot_trouve& d, const Placement& p, const Fichiers_lus& fl, const Non_lus& non_lus,
                          Tri& tri);

}  // namespace production::depot
