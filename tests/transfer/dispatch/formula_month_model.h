#pragma once
// What the factories of the formula send's simulated month hold, as they would read it: made from
// what their FTP servers, their folders and their mailboxes actually received, never from the
// program's own journal. Each factory's system reads every file under its names (its format's file,
// its formula files, the extra RJE file), whole or not, as it comes; a file of the same name taken
// again after it changed is another reception. The model keeps, for each factory's stage, the
// highest version of each formula it received and how many times it received each version, and
// says what does not hold: a file under a factory's name cut short, a version older than one the
// factory has, a formula twice in what one send brought.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "common/ftp_server.h"

namespace mois_formules {

// A formula as the month names it: k (number 3500000k), its supplementation ("" or "MED"), and a
// version.
struct Formule_vue {
    int k = 0;
    QString supplementation;
    int v = 0;
    bool operator==(const Formule_vue&) const = default;
    bool operator<(const Formule_vue& o) const {
        return std::tie(k, supplementation, v) < std::tie(o.k, o.supplementation, o.v);
    }
};
// "35000001/2 (ALIMENT 1 V2)", as the send's messages name it.
QString Affichee(const Formule_vue& f);
// "ALIMENT 1 V2", "ALIMENT 1 V2+MED": the name each file shows. The month names each version of
// its formulas so in the formulation stand-in (the base's description, the supplemented formula's
// stored names, as the extraction composes them from the base's).
QString Nom(const Formule_vue& f);
// The formulas a text (a document, a print) names, each once.
std::set<Formule_vue> Noms_dans(const QString& texte);

// The formulas of a formula file in one of the month's layouts (RJE records, DAT blocks, LIM lines),
// in order; nothing when it is not whole (cut short, or no file of these layouts).
std::optional<std::vector<Formule_vue>> Formules_du_fichier(const QByteArray& octets);

// A factory's stage: its rank in the month (0, 1) and "usine" or "gestion".
using Etape_usine = std::pair<int, QString>;

// What the factories received, event after event.
class Receptions {
public:
    // A file `nom` taken by the stage's system at `ou` (for the journal), in the event `evenement`;
    // `primaire` false for the extra RJE file, which the factory's system does not read. Gives what
    // does not hold, empty when all does.
    QStringList Recoit(const Etape_usine& etape, const QString& ou, const QByteArray& octets, bool primaire,
                       int evenement);
    // Formulas the stage's system took otherwise than in a file (rows its base committed), as Recoit.
    QStringList Recoit_formules(const Etape_usine& etape, const QString& ou, const std::vector<Formule_vue>& formules,
                                bool primaire, int evenement);
    // The highest version of the formula (k, supplementation) the stage received, 0 for none.
    int Version_tenue(const Etape_usine& etape, int k, const QString& supplementation) const;
    // How many times the stage's system read that version in its files.
    int Fois_recue(const Etape_usine& etape, const Formule_vue& f) const;
    // Whether any factory's own stage ("usine") read version v of formula k, whatever its
    // supplementation.
    bool Tenue_en_usine(int k, int v) const;
    // The formulas the stage read in the event.
    std::vector<Formule_vue> Recues_pendant(const Etape_usine& etape, int evenement) const;

private:
    std::map<Etape_usine, std::map<std::pair<int, QString>, int>> tenues;
    std::map<Etape_usine, std::map<Formule_vue, int>> fois;
    std::map<std::pair<Etape_usine, int>, std::vector<Formule_vue>> par_evenement;
};

// What a factory's system found on an FTP server, as the server's journal tells it (never the
// program): each file that came to stand under a name, received under it or renamed to it, whole or
// cut short, and each file its upload hook took away; in order. Two uploads of one file are two
// arrivals.
struct Arrivee_ftp {
    QString nom;  // from the server's root ("autre/NORD.TXT")
    QByteArray contenu;
    bool coupee = false;     // its transfer broke off: what stayed of it
    bool emportee = false;   // taken away by the upload hook (it arrived before, when received)
    std::size_t indice = 0;  // its event's place in the server's journal
    // The file's own name, without its folder.
    QString Fichier() const { return nom.section(QLatin1Char('/'), -1); }
};
class Journal_lu {
public:
    // The arrivals on the server since the last call.
    std::vector<Arrivee_ftp> Nouvelles(const testsupport::Serveur_ftp& serveur);

private:
    std::size_t lus = 0;
    std::map<QString, QByteArray> sur_serveur;
};

// The files of a folder already read, each known by what it was when read (size, time and
// content): a file that is still the same is not read again.
class Fichiers_lus {
public:
    // Whether the file is new or changed since it was last read (and remembers it as read).
    bool Nouveau(const QString& chemin);

private:
    std::map<QString, QByteArray> signatures;
};

}  // namespace mois_formules
