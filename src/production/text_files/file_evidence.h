#pragma once
// What a factory's file tells by itself, without the memory: its days, the identity it has on its
// disk, a line's bytes with and without its quantity, whether those bytes are its batch's alone,
// whether two names are a rotation's. The reading's stages (reading_rules.h) weigh this evidence
// against what the memory holds.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "production/text_files/production_files.h"

namespace production::depot {

// The layout the factory returns its production in, as its configuration says once for a run.
struct Format_depot {
    QString type;  // "FRMM", "LIM" or "WUP"
    bool frmm = false, lim = false, wup = false;
    bool code_usine = false;  // FRMM: the lines carry the factory's code (SAISIE_CODE_USINE)
    bool en_tonnes = false;   // FRMM: hundredths of a tonne (USINE_EN_TONNES)
};

// The first line of a text (a database's description), as a message quotes it.
QString Premiere_ligne(const QString& texte);

int32_t Jour_entier(const QDate& d);
QDate Jour_date(int32_t j);
QString Jour_texte(int32_t j);

// What tells a file in the drop folder from the others (platform::Lit_fichier_brut): its inode. An
// identity remembered by an older version carries the device before it ("12:3456"), which a share
// mounted again changes.
QString Inode(const QString& identite);
bool Meme_identite(const QString& a, const QString& b);

// A file's name as the user reads it: a file taken away is named as it was dropped.
QString Nom_vu(const QString& nom);

// The bytes of the lines of a file that carry a production (a WUP detail with its product's line
// and its file's day, for a WUP file: its day is part of what it is).
QByteArray Contenu_lu(bool wup, const QByteArray& graine, const QStringList& lignes, const Ligne_lue& lue);

// The same bytes without the line's quantity: the same for the line whose quantity alone the factory
// (or the user, in "Visualiser un fichier") corrected; another for another batch of its product, day
// and version, when the factory writes a batch number or a time in the columns no layout reads. An
// FRMM line's first quantity, which the program's editor writes as the second, goes with it when it
// says the same, and so does the code's copy, which that editor writes over; a LIM line's formula
// too, which the factory may correct.
QByteArray Gabarit_lu(const Format_depot& format, const QByteArray& graine, const QStringList& lignes,
                      const Ligne_lue& lue);

// Whether a line's bytes tell its batch from any other: something of the factory's own (a batch
// number, a time) in what its layout leaves unread (FRMM's code copy and first quantity unless they
// repeat the code and the quantity read, as the program's editor writes them; a LIM line's fields
// 1, 4, 5 and those after the ninth; a WUP detail's first 43 characters). Without it, two batches of
// one product, day, version and quantity (a mixer of fixed size) are the same bytes.
bool Distincte(const Format_depot& format, const Ligne_lue& lue);

// Whether `nom` is `de`'s name as a rotation names a copy or the next file of it: something added
// before its extension (FABR20261212.DAT of FABR.DAT, FABR01_SAUV.DAT of FABR01.DAT) or after the
// whole name (FABR.DAT.1 of FABR.DAT). FABR0002.DAT is no such name of FABR0001.DAT, nor FABR10.DAT of
// FABR1.DAT: digits that go on from the ones a name ends with make another number of a counter (one
// file per batch, numbered without leading zeros), where a rotation adds a date (four digits at least).
bool Nom_derive(const QString& nom, const QString& de);
// Two files of one rotation, as their names tell (a file taken away is named as it was dropped).
bool Noms_parents(const QString& a, const QString& b);

// The day a WUP file's name was counted back to, from the day the file was last written, before
// each file's day was kept with it: what a file remembered then was read as.
std::optional<QDate> Jour_wup_d_avant(const QString& nom, const QDateTime& date_fichier, const QDate& aujourdhui);

// The byte after each line of the file's whole lines, by line number (from 1).
std::vector<qint64> Fins_de_lignes(const QByteArray& octets, qint64 fin);

// A file's lines by their days: the contents of each day's lines.
using Jours_lignes = std::map<int32_t, std::multiset<QByteArray>>;
// Whether the file of `tot` may be a copy taken, at some moment, of the file of `tard` kept whole
// and rolled by whole days: of each day, the earlier holds some of the later's lines, or a day the
// later dropped, older than all it kept.
bool Avant(const Jours_lignes& tot, const Jours_lignes& tard);

}  // namespace production::depot
