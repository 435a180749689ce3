#pragma once
// One production batch of the open factory as its production base holds it: the record's header,
// its components with their theoretical and real kilograms, a control total that must match the
// batch's quantity, and the neighbouring batch numbers. Every statement follows the production
// road's rule (production_base.h), MySQL bases included; values are bound.
#include <QString>
#include <optional>
#include <vector>

namespace production {

// The header boxes, as texts. The record grid gives the first values; a record found replaces them.
struct Entete_lot {
    QString lot;
    QString date;
    QString code;
    QString version;
    QString supplementation;
    QString nom;
    QString quantite;
    QString version_orben;
    QString melange;  // empty while no record was found
    QString site;     // the record's site (EFAB_CUSI); empty: the current factory's
};

struct Composant_detail {
    QString matiere;
    QString nom;
    double theorique = 0;
    double reel = 0;
};

struct Detail_lot {
    Entete_lot entete;
    bool trouve = false;
    std::optional<QString> precedent, suivant;  // the neighbouring batch numbers of the site
    std::vector<Composant_detail> composants;
    double total = 0;  // the components' real kilograms
};

// Reads the batch `entete.lot` of the site `entete.site`: the neighbours, the first record of that
// number (any mix), its formula's name and internal version, and its components. A batch number is
// read on one site only: another site's batch of the same number is another batch, whose header
// over this site's components (and a rebuild from it) would mix two batches. A statement that fails is
// told to the user and leaves what it would have filled as it was.
Detail_lot Lit_detail_lot(const Entete_lot& entete);

// The control total's text ("0.000") and its alarm: the total, as shown, and the quantity differ at
// the precision the quantity is stored and shown in (its decimals, up to three; whole kilograms for
// "4710"), each rounded to it.
QString Texte_total(double total);
bool Total_en_alerte(double total, const QString& quantite);

// "Recalcul magique" of the batch shown: with the access code, and a record shown, its components
// are deleted and rebuilt from its formula, under its site. Nothing (and no message) for a wrong code or while no
// record is shown; False when the rebuild failed, the user told why.
std::optional<bool> Recalcule_lot(const Entete_lot& entete, const QString& code_saisi);

}  // namespace production
