#pragma once
// Codes and names of supplemented formulas. A supplemented formula gets a factory code and a
// management code of its own, each made by the factory's rules (header, part of a base code,
// separator, then the supplementation code, a numeric suffix, or a plain counter), and a factory
// name and a management name. Codes already stored for the site are read from the supplemented
// formulas' table; the rows of the association window not saved yet are handed over so that two of
// them never receive the same code. Mineral formulas take their codes from the factory's counter.
#include <QString>
#include <vector>

namespace formula {

// One row of the association window: its supplementation and the codes it shows (maybe not saved).
struct Ligne_association {
    QString code_supplementation;
    QString code_usine;
    QString code_gestion;
};

// A new factory code; with an empty supplementation code, the next mineral formula code instead.
// Empty when the stored codes cannot be read in the counter mode.
QString Cree_code_usine_supplementee(const QString& code_gestion_base, const QString& code_usine_base,
                                     const QString& code_supplementation, const std::vector<Ligne_association>& lignes);
// A new management code; `ligne` is the row being coded (index in `lignes`, -1 for none).
QString Cree_code_gestion_supplementee(const QString& code_gestion_base, const QString& code_usine_base,
                                       const QString& code_supplementation,
                                       const std::vector<Ligne_association>& lignes, int ligne);
// The next mineral formula code from the factory's counter CODE_FM_COURANT (own database), which
// runs from BASE_FM to PLAFOND_FM and starts again; empty when the counter cannot be read or written.
QString Cree_code_formule_minerale();

// The factory and management names of a supplemented formula (no blank around the "+").
QString Compose_nom_usine_supplementee(const QString& nom_donne, const QString& nom_orben_base,
                                       const QString& nom_gestion_base, const QString& code_supplementation,
                                       const QString& nom_supplementation);
QString Compose_nom_gestion_supplementee(const QString& nom_donne, const QString& nom_orben_base,
                                         const QString& nom_gestion_base, const QString& code_supplementation,
                                         const QString& nom_supplementation);

}  // namespace formula
