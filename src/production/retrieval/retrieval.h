#pragma once
// Reading a factory's production and turning each batch into tonnage lines: the period checks, the
// sites a code is looked up under, the source chosen by FORMAT_RECUP_USINE, the site rules, the
// code mappings into the formulation system, the share of a supplementation or of the minerals
// added at loading, and the components of a supplementation that are formulas themselves.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "production/retrieval/tonnage_lines.h"

namespace production {

struct Periode_recuperation {
    QDate du, au;
};

// The two period boxes, checked in order: a date each, neither in the future, the start not after
// the end. Each refusal shows its message and gives nothing.
std::optional<Periode_recuperation> Verifie_periode(const QString& du, const QString& au);

// The sites under which a product code is looked up: the factory's own site number first, then the
// site of every factory it manufactures for (USINES_SUITE.CODE_USINE_FABRICATION), each once, in
// the own database's order. The factory's own alone when that list cannot be read.
QStringList Lit_sites();

// One row of EXPORT_FABRICATION as the retrieval reads it.
struct Fabrication {
    QString cpf;                    // EFAB_CPF
    QString cfb;                    // EFAB_CFB: the factory's product code; CPF stands for it when null
    double ifb = 0;                 // EFAB_IFB: the version as the factory knows it
    std::optional<QDateTime> date;  // EFAB_DATE; nothing when the row's value is not a date
    double quantite = 0;            // EFAB_REEL (summed by day for a MySQL base): kilograms, or
                                    // tonnes when the factory counts in tonnes
    QString lot;                    // EFAB_NLOT, exactly as stored (not trimmed)
    int32_t melange = 0;            // EFAB_NMEL
};

// The product code of a row, trimmed: CFB, or CPF when CFB is null. From the MySQL base of site
// "140" the characters after the last digit are cut ("1234AB" is looked up as 1234; a code that
// holds no digit stays whole).
QString Code_fabrication(const Fabrication& f, bool mysql);

// The mapping of the rows of one run to tonnage lines, for the current factory. What the
// formulation system answers for a code on a site is asked once per run.
class Correspondance_fabrications {
public:
    Correspondance_fabrications(QStringList sites, bool mysql);

    // Appends the lines of one row (none for a row without a date or whose tonnes are 0; one more
    // per component that is a formula, after a supplemented formula's own); gives how many.
    int Ajoute(const Fabrication& f, std::vector<Ligne_tonnage>& lignes);

private:
    struct Association {
        QString formule;
        double pourcentage = 0;
        QString supplementation;
        bool trouvee = false;
        bool minerale = false;  // found as the base of a mineral formula: the share is the batch's
        QString mineral_1, mineral_2;
    };
    struct Composant {
        QString code;
        double pourcentage = 0;
    };
    int Ajoute_lignes(const Fabrication& f, std::vector<Ligne_tonnage>& lignes);
    const Association& Associe(const QString& code, const QString& site);
    double Part_minerale(const Association& a, const Fabrication& f, double pourcentage) const;
    int Ajoute_composants(const QString& supplementation, const QString& site, const Fabrication& f,
                          std::vector<Ligne_tonnage>& lignes);
    double Tonnes(double quantite) const;

    QStringList sites;
    bool mysql;
    std::map<std::pair<QString, QString>, Association> associations;
    std::map<std::pair<QString, QString>, std::vector<Composant>> compositions;
    std::map<std::pair<QString, QDate>, int32_t> versions_composants;
};

// Reads the batches the current factory has not yet had taken, from its production base by its
// FORMAT_RECUP_USINE ("MYSQL": every waiting batch since June 2010, summed by day, whatever the
// period; "QIR", "ZOV", "MOVANE": the batches of the period, its end day included), and maps them.
// The MySQL base first has its components flagged and its batches taken more than three months ago
// removed; an Oracle base its components flagged. Any other source reads nothing here (the files
// of a "TEXTE" factory: text_files/production_files.h). A statement
// that fails is journaled and reads as no row.
std::vector<Ligne_tonnage> Lit_fabrications(const Periode_recuperation& periode, const QStringList& sites,
                                            const Suivi& suivi);

// The lines a run would make now of one batch of the current factory's site (its number as stored,
// and its mix), whatever its flag: none when the base no longer holds it. Throws
// platform::Erreur_base when the base cannot be read.
std::vector<Ligne_tonnage> Lit_lot(const QString& lot, int32_t melange, const QStringList& sites);

}  // namespace production
