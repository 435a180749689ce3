#pragma once
// The label send's simulated month: what the factories' places received, read from the places
// themselves (their folders, the FTP servers' journals of what they came to hold, the mailboxes,
// the label tables), never from what the program says it sent; and the checks made on it.
//
// Each version of each label carries two marks in its text, "REV<code>N<version>Z" near its start
// and "FIN<code>N<version>Z" as its last line, which every destination format keeps: a file holds a
// label whole when both are there, in that order, and a label cut short when only the first is.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "common/ftp_server.h"
#include "common/simulation.h"
#include "platform/database/database.h"

namespace mois_etiquettes {

// The marks of version `version` of the label `code`.
QString Marque_debut(const QString& code, int version);
QString Marque_fin(const QString& code, int version);

// The labels a file holds whole, in order, and those it holds cut short.
struct Marques {
    std::vector<std::pair<QString, int>> entieres;
    std::vector<std::pair<QString, int>> coupees;
};
Marques Lit_marques(const QByteArray& octets);

// Where the files (or rows) of a factory's label destination land.
struct Lieu {
    enum class Genre { Dossier, Ftp, Boite, Nutriciel, Feru };
    Genre genre = Genre::Dossier;
    QString nom;  // for the journal of the month
    int usine = 0;
    QString chemin;                               // a folder; a mailbox's address
    testsupport::Serveur_ftp* serveur = nullptr;  // an FTP server
    int rang_ftp = -1;
    platform::Connexion_ptr table;  // a factory's label base
    QString site;                   // the site its rows are written under
    // The destination ("1", "2", "1 LLB", "2 LLB") the files of the place belong to: the .LLB
    // files, and the others (a label printer's); a file named in `roles` (upper case), that one's.
    QString role_llb, role_autre;
    QHash<QString, QString> roles;
    // What was last seen under each name, and how far the journal of the place was read.
    QHash<QString, QByteArray> vus;
    size_t lus = 0;
    qsizetype lus_courriels = 0;
    // What an FTP server holds under each name, as its journal tells it.
    QHash<QString, QByteArray> sur_serveur;
    // The labels of the first file a server took away under its temporary name, before its refusal
    // of renames was known: they may come a second time, once.
    QStringList premier_fichier;
    bool premier_vu = false;
    // Whether the work folder of its factory noted, when the send began, its server's refusal of
    // renames: until it does (a full disk keeps the note from being written), the program tries the
    // rename again, and a server that takes each file as it arrives takes it twice.
    bool refus_connu = false;
    // The labels a workstation stopped in an upload of its factory may have left there unknown to the
    // program (the server had the file, the program never heard: the next send sends it again): each
    // may come once more.
    QStringList renvoi_permis;
};

// One label's text as a destination came to hold it.
struct Arrivee {
    int usine = 0;
    QString destination;
    QString code;
    int version = 0;
    int lieu = 0;
};

// Whether a file name is one a factory's system takes (not a temporary upload, a write test, a
// hidden file).
bool Nom_visible(const QString& nom);

// The part of `apres` that is new since `avant` (the whole of it unless it goes on from it; nothing
// when it is `avant`, or what is left of it).
QByteArray Nouveau(const QByteArray& avant, const QByteArray& apres);

}  // namespace mois_etiquettes
