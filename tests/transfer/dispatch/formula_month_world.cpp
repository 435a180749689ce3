/*
 * Builds a test database of numbered formulas and runs the transfer command on chosen versions.
 * Prepare creates the tables and rows, then calls Version to give each formula its first version;
 * further Version calls need the rows Prepare made. Number 35000000 + k ties a formula's rows
 * together and lets Transfert find its lines in the list. Transfert selects from the database
 * lists, whereas Transfert_texte writes formula files and selects those, and both set
 * formats::formules_a_produire before running the command. Message boxes are kept as one encoded
 * line each by Note_boite and sorted back into lists by Lit_boites.
 */
#include "transfer/dispatch/formula_month_world.h"

#include <QDir>
#include <QFile>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formats/database_exports/export_common.h"
#include "formula/formulation/formulation_schema.h"
#include "formula/rje/rje_file.h"
#include "foundation/databases/maker_tables.h"
#include "platform/system/clock.h"
#include "transfer/actions/transfer_actions.h"
#include "transfer/command/transfer_command.h"
#include "transfer/dispatch/formula_month_model.h"
#include "transfer/dispatch/formula_send_fixture.h"
#include "transfer/lists/list_lines.h"
#include "transfer/lists/list_queries.h"

namespace mois_formules {

namespace {
const QString med = QStringLiteral("MED");
}  // namespace

namespace formulation {

// Table and column names are pasted into the statement while the values are bound, one "?" per
// value, so three values give "VALUES (?,?,?)". The columns must therefore match the values in
// number and order.
void Ligne(const platform::Connexion_ptr& base, const QString& table, const QString& colonnes,
           const QVariantList& valeurs) {
    QStringList marques;
    for (qsizetype i = 0; i < valeurs.size(); ++i) marques << QStringLiteral("?");
    base->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, colonnes, marques.join(',')), valeurs);
}

// Version v of formula k, made now, named after it.
void Version(const platform::Connexion_ptr& base, int k, int v) {
    const int numero = 35000000 + k;
    // The version is stored under two numbers: VE_NR is ten times v, VE_NR_TOON is v itself.
    // Version 3 is keyed 30 in the child rows below but compared as 3 in Transfert.
    Ligne(base, QStringLiteral("ST_PFO"), QStringLiteral("SP_NR,VE_NR,VE_NR_TOON,SY_NR,DT_VAN"),
          {numero, 10 * v, v, 35, platform::Maintenant().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    // Shares add up to 100 either way: formula 2 gets four materials at 25, the others two at 50.
    // Four is also the number of materials, 101 to 104, that Prepare creates.
    const int lignes = k == 2 ? 4 : 2;
    for (int i = 1; i <= lignes; ++i)
        Ligne(base, QStringLiteral("ST_PFO_GS"), QStringLiteral("SP_NR,VE_NR,GS_NR,GS_NR_BASIS,SY_NR,AANDEEL"),
              {numero, 10 * v, 100 + i, 100 + i, 35, 100.0 / lignes});
    Ligne(base, QStringLiteral("ST_PFO_NU"), QStringLiteral("SP_NR,VE_NR,NU_NR,AANDEEL"), {numero, 10 * v, 1, 15.5});
    const QString nom = mois_formules::Nom({k, {}, v});
    // These updates only rename existing rows, so the latest call decides the name whatever its
    // version number. For k above 2 the last update matches nothing, as Prepare gives those
    // formulas no supplemented row.
    base->Execute(QStringLiteral("UPDATE SP SET NM = ? WHERE NR = ?"), {nom, numero});
    base->Execute(QStringLiteral("UPDATE SP_TAAL SET DESCR = ? WHERE SP_NR = ?"), {nom, numero});
    // The supplemented formula's stored names, as the extraction composes them from the base's.
    const QString supplementee = mois_formules::Nom({k, med, v});
    base->Execute(QStringLiteral("UPDATE VESTRIM_FORM_SUPPL SET Nom_formule_supplementee = ?, "
                                 "Nom_formule_supplementee_usine = ? WHERE Code_orben_base = ?"),
                  {supplementee, supplementee, QString::number(numero)});
}

// The schema and the supplementation tables must exist before the first insert. Materials,
// nutrient and supplementation come next, then the formulas that refer to them.
void Prepare(const QString& chemin, int formules) {
    const auto base = platform::Connexion::Ouvre_substitut_oracle(chemin, QStringLiteral("ORBEN"));
    formula::Cree_schema_formulation(*base);
    foundation::Verifie_existence_tables_supplementation(base, true);
    for (int i = 1; i <= 4; ++i) {
        const int gs = 100 + i;
        Ligne(base, QStringLiteral("GS"), QStringLiteral("NR,NM"), {gs, QStringLiteral("MATIERE %1").arg(i)});
        Ligne(base, QStringLiteral("GS_TAAL"), QStringLiteral("GS_NR,TAAL_CODE,DESCR"),
              {gs, QStringLiteral("FR"), QStringLiteral("MATIERE %1").arg(i)});
        Ligne(base, QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM"),
              {35, gs, QStringLiteral("M%1").arg(i)});
    }
    // Number 190 lies outside the 101 to 104 used by the base formulas, so this material enters
    // only through the supplementation, at 2 percent.
    Ligne(base, QStringLiteral("GS"), QStringLiteral("NR,NM"), {190, QStringLiteral("PREMIX MED")});
    Ligne(base, QStringLiteral("GS_TAAL"), QStringLiteral("GS_NR,TAAL_CODE,DESCR"),
          {190, QStringLiteral("FR"), QStringLiteral("PREMIX MED")});
    Ligne(base, QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM"), {35, 190, QStringLiteral("M90")});
    Ligne(base, QStringLiteral("NU"), QStringLiteral("NR,NM"), {1, QStringLiteral("PROTEINE")});
    Ligne(base, QStringLiteral("VESTRIM_SUPPL"),
          QStringLiteral("Code_usine,Code_supplementation,Nom_supplementation,Medicamenteuse,Negoce"),
          {35, med, QStringLiteral("Médicament"), 0, 0});
    Ligne(base, QStringLiteral("VESTRIM_DETAIL_SUPPL"),
          QStringLiteral("Code_usine,Code_supplementation,Code_mp,Pourcentage_mp,Nom_mp"),
          {35, med, QStringLiteral("190"), 2, QStringLiteral("PREMIX MED")});
    for (int k = 1; k <= formules; ++k) {
        const int numero = 35000000 + k;
        // Both %1 markers take k, so formula 2 gets "U2,G2", the same codes its supplemented row
        // repeats as Code_usine_base and Code_gescom_base. The name stays null until Version fills
        // it in.
        Ligne(base, QStringLiteral("SP"), QStringLiteral("NR,SY_NR,NM,LA,TO_INT,CODE_ADM,BATCHQ"),
              {numero, 35, QString(), 1, 1, QStringLiteral("U%1,G%1").arg(k), 1000});
        Ligne(base, QStringLiteral("SP_TAAL"), QStringLiteral("SP_NR,TAAL_CODE,DESCR"),
              {numero, QStringLiteral("FR"), QString()});
        if (k <= 2)
            Ligne(base, QStringLiteral("VESTRIM_FORM_SUPPL"),
                  QStringLiteral("Code_usine,Code_orben_base,Code_supplementation,Nom_formule_supplementee,Code_gescom,"
                                 "Code_formule_usine,Date_creation,Active,Code_usine_base,Code_gescom_base,"
                                 "Nom_formule_supplementee_usine"),
                  {35, QString::number(numero), med, QString(), QStringLiteral("G%1MED").arg(k),
                   QStringLiteral("U%1MED").arg(k), QStringLiteral("2026-01-05 00:00:00"), 1,
                   QStringLiteral("U%1").arg(k), QStringLiteral("G%1").arg(k), QString()});
        // Comes last because Version updates the SP, SP_TAAL and VESTRIM_FORM_SUPPL rows inserted
        // just above; called earlier, it would leave the names null.
        Version(base, k, 1);
    }
}

// Whether the supplemented formula of formula k leaves with it.
void Active_supplementee(const platform::Connexion_ptr& base, int k, bool active) {
    // The row is found by the base formula's number held as text; for k above 2 there is none, and
    // the call changes nothing.
    base->Execute(QStringLiteral("UPDATE VESTRIM_FORM_SUPPL SET Active = ? WHERE Code_orben_base = ?"),
                  {active ? 1 : 0, QString::number(35000000 + k)});
}

}  // namespace formulation

// The transfer command as the window runs it: the list "A produire" (or that of the versions produced
// within the month), the lines of the versions chosen selected, ">>>" clicked, its confirmation
// answered by `reponse`. Gives the lines chosen that the list did not show.
QStringList Transfert(const std::vector<std::pair<int, int>>& versions, bool a_produire, bool impression) {
    formats::formules_a_produire = a_produire;
    const transfer::Etat_production etat =
        a_produire ? transfer::Etat_production::A_produire : transfer::Etat_production::Depuis_un_mois;
    transfer::Commande_formules c;
    c.etat = int(etat);
    c.maj_dt_pd = true;
    c.impression = impression;
    c.lignes = transfer::Liste_formules(etat, transfer::Tri_formules(etat, false), false);
    // The flags run parallel to the lines, so index i must mean the same formula in both.
    c.selection.assign(size_t(c.lignes.size()), false);
    QStringList absentes;
    for (const auto& [k, v] : versions) {
        bool vue = false;
        // The scan goes on after a match, so every line showing this number and version is
        // selected, not just the first.
        for (qsizetype i = 0; i < c.lignes.size(); ++i) {
            const transfer::Ligne_formule l = transfer::Lit_ligne_formule(c.lignes[i]);
            if (l.numero.toInt() == 35000000 + k && l.version_affichee.toInt() == v)
                c.selection[size_t(i)] = vue = true;
        }
        // Version 1 of formula 2 is reported as "35000002/1".
        if (!vue) absentes << QStringLiteral("%1/%2").arg(35000000 + k).arg(v);
    }
    // With nothing selected the command is not run at all, and the caller learns why only from the
    // returned list.
    if (std::find(c.selection.begin(), c.selection.end(), true) != c.selection.end()) transfer::Transfert_formules(c);
    return absentes;
}

// Gives false at the first file that cannot be written, before the command runs; files already
// written stay in the folder. File names carry only k, so each formula should appear once in the
// list.
bool Transfert_texte(const std::vector<std::pair<int, int>>& versions, bool impression) {
    const QString dossier = factories::usine.CHEMIN_FICHIER_FORM;
    QDir().mkpath(dossier);
    transfer::Commande_formules c;
    for (const auto& [k, v] : versions) {
        const QString nom = QStringLiteral("F%1").arg(k);
        formula::Type_formule f = essai_envoi::Formule(k, v);
        if (!formula::Ecrit_formule_rje(f, dossier + nom + QStringLiteral(".RJE"), false)) return false;
        // The name is padded with blanks to 30 characters, so "F1" is followed by 28 of them.
        c.lignes_texte << nom.leftJustified(30);
        c.selection_texte.push_back(true);
    }
    c.courante_texte = 0;
    c.format_texte = QStringLiteral("RJE");
    c.impression = impression;
    formats::formules_a_produire = false;
    transfer::Transfert_formules(c);
    return true;
}

// A box that waits for the user's choice.
bool Question(const platform::Message& b) { return b.attend && b.boutons != platform::Boutons::Ok; }

// Only the start of the text is compared, so whatever follows it may vary.
bool Confirmation_du_transfert(const platform::Message& b) {
    return b.texte.startsWith(QStringLiteral("Etes-vous sûr de vouloir transférer"));
}

// The transfer confirmation is marked "B" like a plain notice, since it is expected; only other
// boxes awaiting a choice get "Q". Base64 keeps a text with line breaks on a single line, which
// Lit_boites relies on when splitting. If the file cannot be opened the box is dropped silently.
void Note_boite(const QString& fichier, const platform::Message& b) {
    QFile f(fichier);
    if (!f.open(QIODevice::Append)) return;
    f.write((Confirmation_du_transfert(b) || !Question(b) ? "B " : "Q ") + b.texte.toUtf8().toBase64() + '\n');
}

// Lines marked "A", which Note_boite does not write, go to absentes alone. Other texts go to
// textes in file order, and those marked "Q" are repeated in questions.
Boites_du_poste Lit_boites(const QString& fichier) {
    Boites_du_poste b;
    for (const QByteArray& ligne : testsupport::Lit_fichier(fichier).split('\n')) {
        // Skips the empty piece left after the final line break; a box with an empty text still
        // has its two-character mark and is kept.
        if (ligne.size() < 2) continue;
        const QString texte = QString::fromUtf8(QByteArray::fromBase64(ligne.mid(2)));
        if (ligne.startsWith("A ")) {
            b.absentes << texte;
            continue;
        }
        b.textes << texte;
        if (ligne.startsWith("Q ")) b.questions << texte;
    }
    return b;
}

}  // namespace mois_formules
