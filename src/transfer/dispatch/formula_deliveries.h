#pragma once
// The formula send's delivery journal. A formula file that reached its destination (written in a
// folder, mailed, uploaded) cannot be taken back, and what follows, putting its formulas into
// production in the formulation base, must follow it even if the send stops in between (the program
// killed, the workstation shut down): the factory has those versions, and a formula left "A
// produire" would be sent again and reach it twice. So each delivery of a formula file is written
// down, on the disk, right after the destination has it, and the production dates are set from that
// record; the next send, or the next opening of the factory, finishes what a stopped send left
// undone (the dates set, the user told), and never delivers a noted delivery again (a waiting file
// uploaded before the stop leaves the queue without going up twice).
//
// A formula written as rows into an outside base (AGROELEC, NUTRICIEL, QIR) is delivered once its
// rows are committed; whether it goes into production then is noted with it, as for a file, so that
// a stop between the commit and the date is finished the same way. Such a copy has no file: its
// identity is "base:" and a number of its own, its name the destination's.
//
// The journal is the work folder's hidden ".LIVRAISONS_FORMULES.TXT", kept by the same code as the
// label send's (delivery_journal.h), its records holding for a formula file:
//   C  copy  digest  file identity  file name  formulas  "P" or ""  destination
// where the formulas ("number/displayed version", comma-separated) are those whose production
// follows this file (the factory stage's own files; none for the management stage, or for the extra
// RJE file that goes with the factory's), "P" that they are put into production once it is
// delivered, and the destination the stage with its kind ("usine FTP", "gestion EMAIL"...). The
// other records (A, L, P, R, T) are as in the label send's journal, T meaning that the copy's
// formulas are put into production.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "formula/sent_list/sent_list.h"
#include "transfer/dispatch/delivery_journal.h"

namespace transfer {

inline const QString fichier_livraisons_formules = QStringLiteral(".LIVRAISONS_FORMULES.TXT");

// How the journal names a destination of the send: its stage and its kind.
QString Destination_formules(const QString& etape, const QString& genre);

// "number/version" keys, as the journal writes them.
QString Cles_texte(const std::vector<formula::Cle_formule>& cles);
std::vector<formula::Cle_formule> Cles_lues(const QString& texte);

// Puts the versions into production in the formulation base, as a delivered send does: each
// through the base's package (formula::Valide_formule_en_production), its displayed version less the
// site's offset; a formula the base does not take is said (not in the automatic mode) and the others
// go on. Gives the formulas that are in production after the call.
std::vector<formula::Cle_formule> Met_en_production(const std::vector<formula::Cle_formule>& formules);

// The journal of the work folder (REP_TEMP) for one send.
class Livraisons_formules {
public:
    // Reads and opens the journal. False, with the reason in `raison`, when it cannot be read or
    // take notes: the send must not begin, or a stop would leave delivered formulas out of
    // production, to be sent twice.
    bool Ouvre(QString& raison);
    QString Chemin() const;

    // A file the send is about to deliver to `destination`, carrying `formules` (those whose
    // production follows it), put into production once delivered when `production`. Gives the
    // copy's id; empty when the file cannot be read or the note not written (journaled: the send goes
    // on, only the finishing of a stopped send is lost).
    QString Inscrit(const QString& chemin, const QString& destination,
                    const std::vector<formula::Cle_formule>& formules, bool production);
    // The rows of `formule` that a base of `destination` is about to take, or has just taken; the
    // rest as Inscrit. Gives the copy's id, empty when the note could not be written (journaled).
    QString Inscrit_rangees(const QString& destination, const formula::Cle_formule& formule, bool production);
    // The same copy held by another file (its place in the FTP queue).
    void Autre_fichier(const QString& id, const QString& chemin);
    // `preuve`: what confirmed an upload (foundation::Mot_confirmation_ftp).
    void Livree(const QString& id, const QString& destination, const QString& preuve = QString());
    void En_attente(const QString& id, const QString& destination);
    void Retiree(const QString& id, const QString& destination);
    void En_production(const QString& id);

    // The copy the file is now, when the journal knows it.
    const Copie_notee* Copie_du_fichier(const QString& chemin);

    // What a send stopped after a delivery and before the production dates left undone: the copies
    // that reached their destination and whose formulas were to be put into production then, and
    // those formulas (each once).
    struct A_produire {
        QStringList copies;
        std::vector<formula::Cle_formule> formules;
    };
    A_produire A_mettre_en_production() const;
    // Forgets what is done with: copies delivered (and put into production when meant to) and out
    // of the FTP queue, or that neither reached their destination nor wait for it.
    void Range();

private:
    void Note(bool ecrite, const QString& quoi);
    std::shared_ptr<Journal_livraisons> journal;
};

// Finishes the sends of this work folder that stopped between a delivery and the production dates:
// those formulas are put into production (when the formulation base is open and the factory's
// formulas go into production at all). Gives what to tell the user, empty when there was nothing to
// finish. Run at the start of a send and when a factory is opened.
QString Acheve_envois_interrompus();

}  // namespace transfer
