/*
 * Builds the table of formula file formats once and answers lookups in it by code. Drivers and
 * writers appear as names in text, not as functions, so nothing here calls them. Most rows come
 * from a common pattern, sometimes adjusted before being added; the others are spelled out field
 * by field. An empty name field has a meaning of its own, which Nom_fichier_defaut resolves by
 * falling back from the most particular name to the general one.
 */
#include "formats/drivers/format_table.h"

namespace formats {

namespace {

// ZEFT, for example, gets Transfert_RJE_ZEFT, Ecrit_formule_ZEFT and the file FORMULES.ZEFT, or
// FORMULES.TXT at site 61.
Format_formule Format_standard(const QString& code, Suppression_cible suppression) {
    const QString pilote = QStringLiteral("Transfert_RJE_") + code;
    return {code,
            pilote,
            QStringLiteral("Ecrit_formule_") + code,
            {},
            suppression,
            QStringLiteral("FORMULES.") + code,
            QStringLiteral("FORMULES.TXT"),
            {}};
}

std::vector<Format_formule> Construit_table() {
    using S = Suppression_cible;
    std::vector<Format_formule> t;
    // The values follow the order of Format_formule's fields: a field inserted in the middle of
    // the struct would shift them in each row written this way.
    t.push_back({QStringLiteral("FAB"),
                 QStringLiteral("Transfert_RJE_FAB"),
                 QStringLiteral("Ecrit_formule_FAB"),
                 {},
                 S::Oui,
                 QStringLiteral("FAB10"),
                 {},
                 {}});
    t.push_back({QStringLiteral("LIM"),
                 QStringLiteral("Transfert_RJE_LIM"),
                 QStringLiteral("Ecrit_formule_LIM"),
                 {},
                 S::Oui,
                 QStringLiteral("LIM"),
                 {},
                 {}});
    Format_formule dat = Format_standard(QStringLiteral("DAT"), S::Oui);
    // Adjusted before push_back, which copies the row: a later change to `dat` would not reach the
    // table.
    dat.ecrivain_site_61 = QStringLiteral("Ecrit_formule_DAT_61");
    dat.nom_gestion = QStringLiteral("KELPO.DAT");
    t.push_back(dat);
    t.push_back(Format_standard(QStringLiteral("ZEFT"), S::Oui));
    t.push_back(Format_standard(QStringLiteral("TRUMELIS"), S::Non));
    Format_formule all = Format_standard(QStringLiteral("ALL"), S::Non);
    all.nom_gestion = QStringLiteral("RJE");
    t.push_back(all);
    t.push_back(Format_standard(QStringLiteral("PR"), S::Oui));
    t.push_back(Format_standard(QStringLiteral("NC"), S::Oui));
    t.push_back(Format_standard(QStringLiteral("ALO"), S::Oui_avec_premiere_ligne));
    t.push_back({QStringLiteral("VERLAIX"),
                 QStringLiteral("Transfert_RJE_VERLAIX"),
                 QStringLiteral("Ecrit_formule_VERLAIX"),
                 {},
                 S::Oui,
                 QStringLiteral("VERLAIX.TXT"),
                 {},
                 {}});
    t.push_back({QStringLiteral("WUP"),
                 QStringLiteral("Transfert_RJE_WUP"),
                 QStringLiteral("Ecrit_formule_WUP"),
                 {},
                 S::Fichiers_correspondants,
                 QStringLiteral("FORMULES.DAT"),
                 {},
                 {}});
    t.push_back({QStringLiteral("XML"),
                 QStringLiteral("Transfert_RJE_XML"),
                 QStringLiteral("Ecrit_formule_XML"),
                 {},
                 S::Sauf_dossier_usine,
                 {},
                 {},
                 {}});
    // Both codes share one driver and one writer; the rows differ only by their code.
    for (const QString& code : {QStringLiteral("RJE"), QStringLiteral("RJE2")})
        t.push_back({code,
                     QStringLiteral("Transfert_RJE_format_RJE"),
                     QStringLiteral("Ecrit_formule_rje"),
                     {},
                     S::Par_formule,
                     {},
                     {},
                     {}});
    // The writer's name is left empty here, so code that reads `ecrivain` must accept an empty
    // one.
    t.push_back(
        {QStringLiteral("CSV"), QStringLiteral("Transfert_RJE_CSV"), {}, {}, S::Oui, QStringLiteral("CR.CSV"), {}, {}});
    return t;
}

}  // namespace

const std::vector<Format_formule>& Formats_formule() {
    // Built at the first call and kept unchanged until the program ends, so the pointers given by
    // Format_de_code stay valid.
    static const std::vector<Format_formule> table = Construit_table();
    return table;
}

const Format_formule* Format_de_code(const QString& code) {
    for (const auto& f : Formats_formule())
        if (f.code == code) return &f;
    return nullptr;
}

QString Nom_fichier_defaut(const QString& code, bool site_61, bool gestion) {
    const Format_formule* f = Format_de_code(code);
    if (!f) return {};
    // The management name goes before the site's: DAT at site 61 gives KELPO.DAT with `gestion`
    // and FORMULES.TXT without. ZEFT has no management name and gives FORMULES.TXT there in both
    // cases; FAB, with neither, gives FAB10.
    if (gestion && !f->nom_gestion.isEmpty()) return f->nom_gestion;
    if (site_61 && !f->nom_defaut_site_61.isEmpty()) return f->nom_defaut_site_61;
    return f->nom_defaut;
}

}  // namespace formats
