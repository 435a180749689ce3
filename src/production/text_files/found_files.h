#pragma once
// The files a reading found in the drop folder, beside what the memory holds of the files read
// before (file_memory/remembered_lines.h): the plain structures the reading's stages work on
// (reading_rules.h), and what they work out of each file once (its lines' chain, a WUP file's day,
// its lines by their days).
#include <QByteArray>
#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/database/database.h"
#include "production/file_memory/remembered_lines.h"
#include "production/text_files/drop_folder.h"
#include "production/text_files/file_evidence.h"

namespace production::depot {

// What the memory holds when the reading begins: the files read (their rows) and the lines that
// wait (held, being posted), with the registry the stages ask for more on the way.
struct Memoire_depot {
    Registre_fichiers* registre = nullptr;
    std::vector<Fichier_memorise> fichiers;
    std::vector<Ligne_memorisee> a_revoir;
    std::map<QString, size_t> par_nom;  // the files by their names (a year of kept files is looked up at every step)

    void Indexe();
    Fichier_memorise* Memorise(const QString& nom);
    // What is known of files whose rows the memory moved to other names (old name -> new), under
    // those names.
    void Suit_noms(const std::map<QString, QString>& noms);
    // The lines of one file as remembered; none, journaled, when the own database refuses.
    std::vector<Ligne_memorisee> Lignes_ou_rien(const QString& nom);
};

// The own database refused to tell what was taken already: nothing can be read without posting
// twice what was posted (told, journaled).
void Memoire_illisible(const platform::Erreur_base& e);

// Where the reading takes the factory's files from and reads them.
struct Dossiers_lecture {
    QString depot, travail;  // CHEMIN_RECUP_USINE, the work folder (REP_TEMP), each with its final "/"
    bool sur_place = false;  // the same folder: the dropped file itself is read, no copy made
    bool retire = false;     // the files are archived and removed once read (SUPPRESSION_FICHIERS_USINE)
};

// The files the mask matches that could not be read, each told as it is met.
struct Non_lus {
    QStringList& problemes;
    int& compte;
    std::set<QString> noms;
    void Ajoute(const QString& nom, const QString& raison) {
        problemes << raison;
        ++compte;
        noms.insert(nom);
    }
};

struct Depot_trouve {
    Format_depot format;
    QDate aujourdhui;
    std::vector<Fichier_depose> candidats;  // every file the mask matches that could be read, by name
    Memoire_depot memoire;
    // Before a file is read, its chain is needed only to know whether it begins with what was read
    // of a file: taken then, on all its lines, a last one without its line end included (by the
    // place the file had in `candidats` when it was taken).
    std::set<const Fichier_depose*> chaines_prises;
    std::map<QString, Jours_lignes> jours_trouves;  // by name, taken once (Jours_trouve)
};

// A file's bytes' SHA-256, taken once.
const QByteArray& Empreinte(Fichier_depose& f);
// The file as it was last read, every byte of it.
bool Memes_octets(Fichier_depose& f, const Fichier_memorise* m);
// What a WUP file's lines' chain starts from: its day.
QByteArray Graine_du(const Format_depot& format, const std::optional<QDate>& jour);
// The chain of a file's whole lines (Chaine_suivante) at each of them, from `chaine`.
std::vector<QByteArray> Chaines_lignes(const QStringList& lignes, QByteArray chaine);
// Whether the chains of a file's lines, at what was read of the file `m`, are `m`'s.
bool Continue_chaines(const std::vector<QByteArray>& chaines, const Fichier_memorise& m);

// A WUP file's day: what its name says, in the year nearest to today, when it is first found;
// then the day it was given, kept with it as long as it is that file (the same bytes, or what
// was read of it and more): a clock a few minutes off, the file's time moved, never make its
// lines another day's. A file remembered before days were kept has the day its name was
// counted back to from its time, if that is how it was read.
std::optional<QDate> Jour_wup(Depot_trouve& d, Fichier_depose& f);
QByteArray Graine(Depot_trouve& d, Fichier_depose& f);
// A file's whole lines as they stand (a last line without its line end when `lire_reste`), with
// the chain of their contents.
void Chaines_de(Depot_trouve& d, Fichier_depose& f, const Lignes_entieres& entieres);
// Whether the file begins with what was read of `m`.
bool Continue_de(const Fichier_depose& f, const Fichier_memorise& m);
// The file with its chain taken on all its lines, a last one without its line end included.
Fichier_depose& Avec_chaines(Depot_trouve& d, Fichier_depose& f);

// The lines of a text as its format reads them.
std::vector<Ligne_lue> Lignes_du_format(const Format_depot& format, const QStringList& lignes, const QDate& jour);
// A line read, as the memory knows lines: its file, fields and tonnes, where it stands, its content.
Ligne_de_fichier Ligne_de(const QString& fichier, const Ligne_lue& lue, const QByteArray& contenu,
                          const QByteArray& gabarit, const QStringList& archives = {});
// The lines of a file that carry a production, with their contents as the memory keeps them,
// every line of it (a last one without its line end included); none for a WUP file whose day
// is unknown.
std::vector<Ligne_de_fichier> Lignes_de(Depot_trouve& d, Fichier_depose& f);
// The lines of the file found under that name by their days (none found: nothing), taken once.
const Jours_lignes* Jours_trouve(Depot_trouve& d, const QString& nom);

}  // namespace production::depot
