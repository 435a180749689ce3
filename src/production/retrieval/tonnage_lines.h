#pragma once
// The tonnage lines of a retrieval: each batch (or group of batches) the factory produced, turned
// into what the formulation system is told, with how a long run shows its progress.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace production {

// Why a line that could be posted waits for the user's decision: nobody can tell whether it is a
// production of its own or one already posted, and posted by itself it might be there twice.
enum class Doute {
    Aucun,
    Copie,             // a line of a file whose lines repeat, from its start, those of a file already read
    Ligne_changee,     // a line with the fields of a line posted, and another content: changed, or another batch
    Lot_deja_integre,  // a batch posted and flagged before, waiting again without the program having un-flagged it
};

// A line of a factory's production file by its own identity: the file it is in (the name the
// program tells; once the file is archived, that name, "/" and a mark of that file's own), the
// fields it was read with but its quantity, and a rank that tells apart the file's lines of those
// same fields (given when the line is first noted, and kept however the file moves it). With the
// mark of the retrieval or posting that last noted it in the own database ("": never noted), the
// tonnes it holds as read, where it stands in the file, for the messages, and its whole content
// (every column, the ones no format reads too), by which it is found again in its file; the archives
// of its file's name when it was read, by which a line new then is known to have been taken
// meanwhile by a retrieval that archived its file (file_memory/remembered_lines.h); and why it
// waits for the user, if it does, in the words he is told.
struct Ligne_de_fichier {
    QString fichier;
    QString code;
    QString formule;  // LIM lines carry it; "" for the others
    int32_t version = 0;
    int32_t jour = 0;  // the production day, yyyymmdd
    int32_t rang = 0;
    QString groupe;
    double tonnes = 0;
    int32_t numero = 0;
    QStringList archives;  // Archives_du_nom of its file when it was read
    QByteArray contenu;    // the SHA-256 of its text, hexadecimal (a WUP detail: with its product's line)
    QByteArray gabarit;    // the same without its quantity: a line whose quantity alone changed keeps it
    Doute doute = Doute::Aucun;
    QString raison;  // why it waits, with both readings
    // Its bytes tell its batch from any other (a batch number or a time of the factory's in the
    // columns no layout reads); known of a line read, taken so of a line remembered.
    bool distincte = true;
    bool operator==(const Ligne_de_fichier&) const = default;
    bool Meme_ligne(const Ligne_de_fichier& autre) const {
        return fichier == autre.fichier && code == autre.code && formule == autre.formule && version == autre.version &&
               jour == autre.jour && rang == autre.rang;
    }
};

// What a batch's record in a production base made of a line when a run read it: its factory code,
// version, day and tonnes (the user corrects a held line's own fields, never these). A batch held
// for the user and validated later is read again and compared with it: a record changed meanwhile
// is shown as it now stands, never posted as it was.
struct Releve_lot {
    QString code_usine;
    int32_t version = 0;
    QDate date;
    double tonnes = 0;
    bool operator==(const Releve_lot&) const = default;
};

// One tonnage line; the tonnage grid's columns in the order it shows them.
struct Ligne_tonnage {
    QString code_usine;       // "CodeU": the factory's product code, after the site rules
    QString formule;          // "CodeF": the formula number (SP.NR) it maps to; "" when none
    int32_t version = 0;      // "Ver": as the factory gives it (a component: the version in production)
    bool composant = false;   // "Libellé" "OK": a supplementation component, posted without the
                              // version-period check
    QDate date;               // "Date": the production day
    double tonnes = 0;        // the tonnes posted ("Qté" shows them with three decimals)
    QString lot;              // "Lot": the batch number, as the base holds it (its key)
    int32_t melange = 0;      // "Mel": the mix number within the batch
    QString supplementation;  // "Supp": the batch's supplementation code (not read from the base)
    QString site;             // the site under which the formula was found; "" when not found
    std::vector<Ligne_de_fichier> origines = {};  // the factory file lines it stands for (text factories)
    std::optional<Releve_lot> releve = {};        // a line read from a production base: what it was read as
    // A line is what it posts: its reading rides along and tells two lines apart in nothing.
    bool operator==(const Ligne_tonnage& autre) const {
        return std::tie(code_usine, formule, version, composant, date, tonnes, lot, melange, supplementation, site,
                        origines) == std::tie(autre.code_usine, autre.formule, autre.version, autre.composant,
                                              autre.date, autre.tonnes, autre.lot, autre.melange, autre.supplementation,
                                              autre.site, autre.origines);
    }
};
// A line's values as a reading.
Releve_lot Releve_de(const Ligne_tonnage& t);

// The tonnes as the grids show them: three decimals, a point.
QString Quantite_affichee(double tonnes);

// The problem list's words for a tonnage line: the kind of code the factory types ("code usine ",
// "code gestion "), and the line's detail "   (version 3, fabriquée le 12/03/2026 pour 8 tonnes)".
QString Genre_code();
QString Detail_tonnage(int32_t version, const QDate& jour, double tonnes);

// What a long run shows while it works, and where it lets the window system process its events.
// `avance`: the large progress caption of the transfer window ("" when the run is over); `etat`:
// the tab's short state ("Récup 12", "Envoi 3/40"). Either may be empty (tests, benchmark).
struct Suivi {
    std::function<void(const QString&)> avance;
    std::function<void(const QString&)> etat;
    void Avance(const QString& texte) const {
        if (avance) avance(texte);
    }
    void Etat(const QString& texte) const {
        if (etat) etat(texte);
    }
};

}  // namespace production
