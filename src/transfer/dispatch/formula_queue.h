#pragma once
// What a formula file waiting for an FTP address (pending_ftp.h) carries. A formula file written
// for one send, once it waits, is what the factory would get of those formulas when the address
// takes files again; the next send to that address must neither lose them (a new file of the same
// name written over the waiting one) nor send them after a newer version of theirs. So a waiting
// formula file keeps, among the files it carries, the stage and format it was written for and the
// RJE records of each of its formulas: the next send can take them into its own file of that name,
// withdraw one whose newer version reached the factory meanwhile, and put into production those
// that leave.
#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "formula/sent_list/sent_list.h"
#include "transfer/dispatch/pending_ftp.h"

namespace transfer {

// One formula of an RJE file, as the file holds it: its item (name, number, displayed version, key)
// and its records 1 to 6, whole, each line with the line end it has in the file.
struct Formule_rje {
    formula::Element_envoye element;
    QByteArray octets;
};

// The formulas of an RJE file's bytes (Windows-1252, CR LF), in the file's order: each from its
// record 1 to the line before the next record 1. What stands before the first record 1 is none.
std::vector<Formule_rje> Formules_rje(const QByteArray& octets);

// "number/version (name)", as the messages of a send name a formula.
QString Formule_affichee(const formula::Element_envoye& e);

// The stages of a send, as the queue and the delivery journal name them.
inline const QString etape_gestion = QStringLiteral("gestion");
inline const QString etape_usine = QStringLiteral("usine");

// What a waiting formula file carries: the stage ("gestion", "usine") and the format it was written
// for, its formulas, those of them that go into production once the factory has them, as the send
// that wrote them meant (a send from the list "A produire"; not one that sent produced formulas
// again), whatever the send they leave with; the factory that wrote it (its key CODE_USINE), and
// the address it waits for as it may be shown.
struct Formules_en_attente {
    QString etape;
    QString format;
    std::vector<Formule_rje> formules;
    std::vector<formula::Cle_formule> a_produire;
    // Empty for a file described before the factory was written down: it is taken for the factory
    // that sends to its address.
    std::optional<int> usine;
    QString adresse;
};

// What a formula file carries into the queue (Met_en_attente_ftp's `contenu`): its description and
// the records of its formulas; the open factory and the address (`adresse`) go into the description.
Contenu_attente Contenu_formules(const QString& etape, const QString& format, const std::vector<Formule_rje>& formules,
                                 const std::vector<formula::Cle_formule>& a_produire, const QString& adresse);

// The description of the file waiting for the address under `nom`; nothing for a file without one
// (a label file, a formula file put to wait before its formulas were kept with it, a description
// that cannot be read).
std::optional<Formules_en_attente> Formules_du_fichier_en_attente(const QString& adresse, const QString& nom);

// A waiting formula file: the pending folder it waits in, its name there, the address it waits for
// as it may be shown, and what it carries.
struct Fichier_en_attente {
    QString dossier;
    QString nom;
    QString lieu;
    Formules_en_attente attente;
    QString Chemin() const { return dossier + nom; }
};

// The waiting formula files of the open factory's stage, in every pending folder of the work folder:
// in the folder of the stage's address `adresse` (empty: the stage sends by no FTP address now),
// those it wrote and those described before factories were written down; in the folder of any
// other address (the factory's address, folder or destination kind changed since), those it wrote.
// In the order of their folders, then of their names.
std::vector<Fichier_en_attente> Fichiers_formules_en_attente(const QString& etape, const QString& adresse);

class Livraisons_formules;

// Whether a version newer than this one of the formula is in production at the open factory (put
// there by a send from any workstation since this one was written, or marked produced without a
// send): false when the formulation base cannot tell.
bool Version_plus_recente_en_production(const formula::Cle_formule& formule);

// Why a waiting version must not leave for the factory's stage, as the end of the send says it after
// "n'en part pas : "; empty when it may leave. It was recorded as produced without a send ("Forcer");
// a newer version of it is in production (`verifie_base`: the formulation base is open); or a
// newer version was sent to that stage from any workstation (sent_versions.h), which is said with
// where it is.
QString Raison_de_retrait(const QString& etape, const formula::Cle_formule& formule, bool verifie_base);

// A waiting formula that does not leave: its key, "number/version (name)", the address it waited
// for as it may be shown, and why (Raison_de_retrait).
struct Retrait {
    formula::Cle_formule cle;
    QString affichee;
    QString lieu;
    QString raison;
};

// What a send does with the formula files waiting for its stage.
//
// Their formulas leave in this send's own files, whatever their waiting file was named, whatever
// format it was written in and whatever address it waited for (the factory's address, folder,
// destination kind or format may have changed since): a waiting file of the name this send writes
// would otherwise be written over, one of another name would reach the factory beside the newer
// versions this send carries, one of another format or address would never reach it. So each
// waiting formula is taken into the file of its format that this send writes (the stage's format
// file, or the extra RJE file for those that waited in one), once (the highest version where two
// waiting files hold one formula, a formula being its number and its supplementation), unless this
// send carries that formula itself (the user's choice stands, whatever its version) or it must not
// leave (Raison_de_retrait: withdrawn, said); and its waiting file leaves the queue once this
// send's files are there in its place. A waiting file that the delivery journal knows reached the
// address (a send stopped before it left the queue) leaves the queue without going up again (its
// formulas go into production with the rest of what that send left undone: formula_deliveries.h).
struct File_formules {
    std::vector<Formule_rje> pour_fichier;  // to take into the stage's format file(s)
    std::vector<Formule_rje> pour_rje;      // to take into the extra RJE file
    // Already in the file this send adds its formulas to (`fichier_complete`): the send that could
    // not upload it wrote them there, and they go up with it as they are, never added again.
    std::vector<Formule_rje> dans_le_fichier;
    // The waiting files whose formulas this send takes, with their formulas: each leaves the queue
    // once every one of them is in a file of this send that was delivered or put to wait (or was
    // withdrawn).
    struct Remplace {
        QString dossier, nom;
        std::vector<formula::Cle_formule> cles;
    };
    std::vector<Remplace> remplaces;
    // The waiting formulas taken in that go into production once the factory has them, as their own
    // send meant.
    std::vector<formula::Cle_formule> a_produire;
    // The address each waiting formula taken in waited for, as it may be shown.
    std::vector<std::pair<formula::Cle_formule, QString>> lieux;
    std::vector<Retrait> retraits;  // withdrawn
    // In the file this send adds to, which cannot go without them, but not put into production (in
    // retirees_cles too).
    std::vector<Retrait> sans_production;
    std::vector<formula::Cle_formule> retirees_cles;
    QStringList deja_livres;  // waiting files that reached the address before a stop, now out of the queue
    QString Lieu(const formula::Cle_formule& cle) const;
};
// `adresse`: the stage's FTP address, empty when it sends by no FTP address now; `envoi`: the
// formulas this send carries; `format_rje`: the extra RJE file's format ("RJE") when the stage
// writes one, else empty; `verifie_base`: look for newer versions in production;
// `fichier_complete`: the local file the stage's format adds each send's formulas to, after what
// earlier sends wrote there (TRUMELIS, ALL), empty for a format whose file is made anew: a waiting
// file whose bytes begin it is in it already.
File_formules Prend_file_formules(const QString& adresse, const QString& etape, const QString& format,
                                  const QString& format_rje, const std::vector<Formule_rje>& envoi,
                                  Livraisons_formules& journal, bool verifie_base,
                                  const QString& fichier_complete = QString());

}  // namespace transfer
