/*
 * Fills the QUAMBEL grids from the formulation schema, stores the ticked codes for the current
 * site, and turns a selection into a tab-separated file that is mailed. Loading lays out the
 * header, runs the query, then appends rows ticked from the code lists held in factories;
 * Codes_coches later reads the ticks back so that Enregistre_choix_quambel can store them. Sending
 * reads the chosen formulas or raw materials, reduces them to lines for the requested nutrients,
 * writes the file and posts it. The grids share one layout: row number, name and code in columns 0
 * to 2, and the tick where Colonne_ok says.
 */
#include "formats/feed_system/quambel.h"

#include <cmath>

#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "factories/record/own_base.h"
#include "formula/formulation/formulation_query.h"
#include "formula/reader/formula_reader.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/services/mail.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/widgets/grid_model.h"
#include "platform/database/transaction.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace formats {

using foundation::Ecrit_journal;

namespace {

const QString coche = QStringLiteral("X");
const QChar tab = QLatin1Char('\t');

// The site code converted to an integer. The same value goes into the SQL text and into the bound
// parameters, so that reading, deleting and inserting address the same site.
qlonglong Site() { return qlonglong(platform::Valeur_numerique(factories::usine.CODE_USINE_ORBEN)); }

// A code that reads whole as a number: its value.
std::optional<qlonglong> Code_entier(const QString& code) {
    bool ok = false;
    // The whole text must be a number: " 13 " and "013" both give 13, while "", "12.5" and "13A"
    // give no value. Returning no value keeps a failed conversion apart from a real 0.
    const qlonglong n = code.trimmed().toLongLong(&ok);
    return ok ? std::optional<qlonglong>(n) : std::nullopt;
}

// Nutrient 13 is turned round on its way out: 12.5 in the record is sent as 87.5, and other
// nutrients go unchanged. The record keeps its own value, so this must be applied just once, when
// the line is built.
double Valeur_envoyee(int numero, double valeur) { return numero == nutriment_matiere_seche ? 100 - valeur : valeur; }

}  // namespace

QString Nombre_quambel(double valeur) {
    // Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 is written 0.3. The
    // 'g' format turns to an exponent below 0.0001 and from 1e15 up, which the next test catches.
    QString s = QString::number(valeur, 'g', 15);
    if (s.contains(QLatin1Char('e'))) {
        // Written out in full: the feed system reads no exponent.
        const int decimales = std::clamp(14 - int(std::floor(std::log10(std::abs(valeur)))), 0, 330);
        // The count of decimals keeps the same fifteen significant digits. For 0.00001234 the
        // floor of the logarithm is -5, which gives 19 decimals, trimmed below to 0.00001234; for
        // 1e15 it would be -1 and is held at 0. Zero is written without an exponent, so its
        // logarithm is never taken.
        s = QString::number(valeur, 'f', decimales);
    }
    // Zeros go only when there is a point: 2.500 becomes 2.5 and 3.000 becomes 3, but 1000 has to
    // keep its own. The point itself is removed once nothing follows it.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    // A negative zero prints as "-0"; it is sent as a plain 0.
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

QStringList Lignes_dospf(const formula::Type_formule& formule, const QStringList& codes_nutriments) {
    QStringList lignes;
    // A long number loses its leading digits: 12345678 is sent as 345678. A shorter one such as
    // 4321 stays as it is, without padding.
    const QString numero = QString::number(formule.numero).right(6);
    for (const QString& code : codes_nutriments) {
        const auto n = Code_entier(code);
        if (!n) continue;
        // The nutrients are counted from 1 to nb_nutriments included; entry 0 is not read. The
        // comparison is on the number, so the codes "13" and "013" find the same nutrient.
        for (int i = 1; i <= formule.nb_nutriments; ++i) {
            const auto& nut = formule.nutriments[i];
            if (nut.numero_nutriment != *n) continue;
            const bool ms = nut.numero_nutriment == nutriment_matiere_seche;
            lignes << numero + tab + formule.nom + tab + (ms ? QStringLiteral("MS") : nut.nom_nutriment) + tab +
                          QString::number(nut.numero_nutriment) + tab +
                          Nombre_quambel(Valeur_envoyee(nut.numero_nutriment, nut.valeur));
            // One line at most per requested code: if the formula held the nutrient twice, the
            // first entry would win.
            break;
        }
    }
    return lignes;
}

// Same search as in Lignes_dospf, over the analyses. The minimum dosage has no line of its own: it
// is repeated beside each analysis, so a raw material with none of the requested nutrients leaves
// no trace in the file.
QStringList Lignes_dospr(const formula::Type_matiere_premiere& matiere, const QStringList& codes_nutriments) {
    QStringList lignes;
    for (const QString& code : codes_nutriments) {
        const auto n = Code_entier(code);
        if (!n) continue;
        for (int i = 1; i <= matiere.nb_analyses; ++i) {
            const auto& a = matiere.analyses[size_t(i)];
            if (a.numero_nutriment != *n) continue;
            lignes << QString::number(matiere.numero_mp) + tab + Nombre_quambel(matiere.dosage_min) + tab +
                          QString::number(a.numero_nutriment) + tab +
                          Nombre_quambel(Valeur_envoyee(a.numero_nutriment, a.valeur));
            break;
        }
    }
    return lignes;
}

QString Code_nutriment_incorrect(const QStringList& codes) {
    // An empty result means that the codes are good, so an empty code cannot be returned as it
    // stands: "(vide)" takes its place. With "12", "" and "A", the answer is "(vide)", the first
    // failure.
    for (const QString& c : codes)
        if (!Code_entier(c)) return c.isEmpty() ? QStringLiteral("(vide)") : c;
    return {};
}

// Must agree with the place of the "Ok" title in Prepare_grille_quambel. The formulas have "Ver"
// in column 4, which pushes their tick to column 5. Ticking, filtering and reading back depend on
// it.
int Colonne_ok(Grille_quambel type) { return type == Grille_quambel::Formules ? 5 : 4; }

void Prepare_grille_quambel(foundation::Modele_grille& grille, Grille_quambel type) {
    const bool formules = type == Grille_quambel::Formules;
    grille.Fixe_nb_colonnes(formules ? 6 : 5);
    // Going back to a single row leaves the header alone. A grid of one row therefore counts as
    // empty, which is what the window tests before it loads.
    grille.Fixe_nb_lignes(1);
    grille.Fixe_lignes_fixes(1);
    grille.Fixe_colonnes_fixes(0);
    QStringList titres = {QStringLiteral("N°"), QStringLiteral("Nom"), QStringLiteral("Code"), QStringLiteral("Seq")};
    // Formula numbers run to eight digits: their code column is a little wider.
    QList<int> largeurs = {600, type == Grille_quambel::Nutriments ? 3100 : 3300, formules ? 1200 : 1000, 700};
    if (formules) {
        titres << QStringLiteral("Ver");
        largeurs << 600;
    }
    titres << QStringLiteral("Ok");
    largeurs << 300;
    // The size of titres bounds both lists: a column added to one needs its width added to the
    // other, or the index runs past the end.
    for (int c = 0; c < titres.size(); ++c) {
        grille.Fixe_texte(0, c, titres[c]);
        grille.Fixe_largeur_colonne(c, largeurs[c]);
    }
}

void Ajoute_ligne_quambel(foundation::Modele_grille& grille, Grille_quambel type, const QStringList& cellules,
                          const QStringList& cochees) {
    // Taken before the row is added, the row count is both the number to display and the index of
    // the new row: with the header alone it is 1.
    const int l = grille.Nb_lignes();
    QStringList textes = QStringList{QString::number(l)} + cellules;
    while (textes.size() < Colonne_ok(type)) textes << QString();
    // The padding just above makes this cell fall exactly in the tick column, even when fewer
    // cells were given. The code is the second cell, and it is matched as text: "013" is not
    // ticked by a stored "13".
    textes << (cochees.contains(cellules.value(1)) ? coche : QString());
    grille.Ajoute_ligne(textes);
    grille.Fixe_alignement(l, 1, Qt::AlignLeft | Qt::AlignVCenter);
    grille.Fixe_alignement(l, Colonne_ok(type),
                           type == Grille_quambel::Formules ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
}

QStringList Codes_coches(const foundation::Modele_grille& grille, Grille_quambel type) {
    QStringList codes;
    // Row 0 is the header. The height of a row plays no part, so ticked rows count whether they
    // are shown or not.
    for (int l = 1; l < grille.Nb_lignes(); ++l)
        if (grille.Texte(l, Colonne_ok(type)) == coche) codes << grille.Texte(l, 2);
    return codes;
}

void Bascule_lignes_quambel(foundation::Modele_grille& grille, Grille_quambel type, int depart, int arrivee) {
    const int dernier = grille.Nb_lignes() - 1;
    // This test has to come before the clamps: with the header alone dernier is 0, and std::clamp
    // requires a lower bound no greater than the upper one.
    if (dernier < 1) return;
    depart = std::clamp(depart, 1, dernier);
    arrivee = std::clamp(arrivee, 1, dernier);
    const int c = Colonne_ok(type);
    // The range may be given in either direction: 7 to 3 toggles rows 3 to 7. A start on the
    // header counts as row 1, so 0 to 2 toggles rows 1 and 2.
    for (int l = std::min(depart, arrivee); l <= std::max(depart, arrivee); ++l)
        grille.Fixe_texte(l, c, grille.Texte(l, c) == coche ? QString() : coche);
}

void Affiche_selection_quambel(foundation::Modele_grille& grille, Grille_quambel type, bool selection) {
    // A row is hidden by giving it no height, which loses its own; the header's height is what
    // brings it back.
    const int hauteur = grille.Hauteur_ligne(0);
    int numero = 0;
    for (int l = 1; l < grille.Nb_lignes(); ++l) {
        const bool montre = !selection || grille.Texte(l, Colonne_ok(type)) == coche;
        grille.Fixe_hauteur_ligne(l, montre ? hauteur : 0);
        // Only shown rows take a number: if rows 2 and 5 are the ticked ones, they read 1 and 2.
        // Without the filter the numbering follows the current order, which is also how it is put
        // right after a sort.
        if (montre) grille.Fixe_texte(l, 0, QString::number(++numero));
    }
}

namespace {

// Runs a query on the formulation base. A failure goes to the journal without a message to the
// user, and callers see it as a null result, on which they return with the grid holding its header
// only.
platform::Resultat_ptr Lit(const QString& sql, const QVariantList& valeurs = {}) {
    platform::Resultat_ptr r;
    try {
        foundation::Execute_requete(sql, valeurs, foundation::OraDatabaseOrig, &r);
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Lecture QUAMBEL impossible : ") + e.description);
        // Drops anything set before the exception, so that null is the one sign of failure.
        r.reset();
    }
    return r;
}

// Codes and sequences are trimmed before they are compared or shown, since surrounding spaces
// would defeat the exact match with the stored codes. Names do not pass through here.
QString T(const QVariant& v) { return formula::Texte(v).trimmed(); }

}  // namespace

void Charge_matieres_quambel(foundation::Modele_grille& grille) {
    using formula::Table_orben;
    Prepare_grille_quambel(grille, Grille_quambel::Matieres);
    const QString site = QString::number(Site());
    const bool descr = factories::usine.DESCRIPTION_RENSEIGNEE;
    // The name comes from the French description or from GS.NM, depending on the factory's
    // setting. It is the first column in both queries, hence its reading by position, while CODE
    // and SEQ are read by name.
    const QString sql =
        descr
            ? QStringLiteral("Select distinct GS_TAAL.DESCR, GS.CODE, GS.DT_UPD, GS.NR, SY_GS.CODE_ADM, GS.SEQ from ") +
                  Table_orben("GS") + ", " + Table_orben("GS_TAAL") + ", " + Table_orben("SY_GS") +
                  QStringLiteral(
                      " where GS.NR = GS_TAAL.GS_NR and GS.NR = SY_GS.GS_NR and GS.LA <> 0 and "
                      "GS_TAAL.TAAL_CODE = 'FR' and SY_GS.SY_NR = ") +
                  site + QStringLiteral(" and GS_TAAL.DESCR is not null order by GS_TAAL.DESCR, GS.CODE")
            : QStringLiteral("Select distinct GS.NM, GS.CODE, GS.NR, SY_GS.CODE_ADM, GS.SEQ from ") +
                  Table_orben("GS") + ", " + Table_orben("SY_GS") +
                  QStringLiteral(" where GS.NR = SY_GS.GS_NR and GS.LA <> 0 and SY_GS.SY_NR = ") + site +
                  QStringLiteral(" order by GS.NM, GS.CODE");
    // Called ahead of the loop, which takes its ticks from factories::codes_mp_quambel.
    factories::Lit_mp_QUAMBEL();
    auto r = Lit(sql);
    if (!r) return;
    for (; !r->Fin(); r->Suivant()) {
        const QString nom = formula::Texte(r->Valeur(0));
        // The query on descriptions already leaves out the null ones; the query on GS.NM has no
        // such condition, so its blank names are dropped here.
        if (!descr && nom.trimmed().isEmpty()) continue;
        Ajoute_ligne_quambel(grille, Grille_quambel::Matieres,
                             {nom, T(r->Valeur(QStringLiteral("CODE"))), T(r->Valeur(QStringLiteral("SEQ")))},
                             factories::codes_mp_quambel);
    }
    r->Ferme();
}

void Charge_formules_quambel(foundation::Modele_grille& grille) {
    using formula::Table_orben;
    Prepare_grille_quambel(grille, Grille_quambel::Formules);
    // The limit falls at midnight, whatever the time of day: a run in March goes back to the same
    // day of December, two calendar years before.
    const QDateTime limite(platform::Aujourdhui().addMonths(-15), QTime(0, 0));
    const QString sql =
        QStringLiteral(
            "Select SP_TAAL.DESCR, SP.NR, ST_PFO.VE_NR, ST_PFO.VE_NR_TOON, ST_PFO.DT_VAN, ST_PFO.DT_PD, SP.SEQ "
            "from ") +
        Table_orben("SP") + ", " + Table_orben("ST_PFO") + ", " + Table_orben("SP_TAAL") +
        QStringLiteral(" where SP.NR = ST_PFO.SP_NR and SP.NR = SP_TAAL.SP_NR and SP.SY_NR = ") +
        QString::number(Site()) + QStringLiteral(" and SP_TAAL.TAAL_CODE = 'FR' and ST_PFO.DT_VAN > ") +
        foundation::Formate_to_date(limite) +
        QStringLiteral(" and ST_PFO.DT_TOT is null order by SP_TAAL.DESCR, SP.NR, ST_PFO.VE_NR DESC");
    factories::Lit_formules_QUAMBEL();
    auto r = Lit(sql);
    if (!r) return;
    QStringList vus;
    for (; !r->Fin(); r->Suivant()) {
        const QString code = T(r->Valeur(QStringLiteral("NR")));
        // Within a formula the query puts the highest VE_NR first, so the first row met is the one
        // kept: of versions 3, 2 and 1, only 3 is offered.
        if (vus.contains(code)) continue;
        vus << code;
        // VE_NR_TOON lands in column 4, where the window later picks up the version to send.
        Ajoute_ligne_quambel(grille, Grille_quambel::Formules,
                             {formula::Texte(r->Valeur(QStringLiteral("DESCR"))), code,
                              T(r->Valeur(QStringLiteral("SEQ"))), T(r->Valeur(QStringLiteral("VE_NR_TOON")))},
                             factories::codes_formules_quambel);
    }
    r->Ferme();
}

void Charge_nutriments_quambel(foundation::Modele_grille& grille, const QStringList& sequences) {
    using formula::Table_orben;
    Prepare_grille_quambel(grille, Grille_quambel::Nutriments);
    factories::Lit_nutriments_QUAMBEL();
    // Without a sequence the condition would read "in ()", which is not valid SQL. The grid keeps
    // its header only.
    if (sequences.isEmpty()) return;
    const bool descr = factories::usine.DESCRIPTION_RENSEIGNEE;
    QStringList marques;
    QVariantList valeurs;
    // One marker per sequence, with the values in the same order: three sequences give "?,?,?" and
    // three bound values.
    for (const QString& s : sequences) {
        marques << QStringLiteral("?");
        valeurs << s;
    }
    QString sql = descr ? QStringLiteral("Select distinct NU_TAAL.DESCR, NU.CODE, NU.SEQ from ") + Table_orben("NU") +
                              ", " + Table_orben("NU_TAAL") +
                              QStringLiteral(
                                  " where NU.NR = NU_TAAL.NR and NU_TAAL.TAAL_CODE = 'FR' and NU_TAAL.DESCR is "
                                  "not null and ")
                        : QStringLiteral("Select distinct NU.NM, NU.CODE, NU.SEQ from ") + Table_orben("NU") +
                              QStringLiteral(" where ");
    sql += QStringLiteral("NU.LA <> 0 and NU.SEQ in (") + marques.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!foundation::mode_developpement) {
        // Only what the user's profile lets him see in the formulation system.
        sql += QStringLiteral(" and exists (select 1 from ") + Table_orben("GBR") + ", " + Table_orben("GBR_AUT") +
               ", " + Table_orben("AUT") +
               QStringLiteral(
                   " where GBR.GBR_OS = ? and GBR.CODE = GBR_AUT.GBR_CODE and GBR_AUT.AUT_NR = AUT.NR and "
                   "(AUT.NU_AL_VIS = 1 or exists (select 1 from ") +
               Table_orben("AUT_NU_VIS") +
               QStringLiteral(" where AUT_NU_VIS.AUT_NR = AUT.NR and AUT_NU_VIS.NU_NR = NU.NR)))");
        // Markers are bound by position, and the one for the login comes last in the text, so its
        // value must follow the sequences.
        valeurs << foundation::login_windows;
    }
    sql += descr ? QStringLiteral(" order by NU_TAAL.DESCR, NU.CODE") : QStringLiteral(" order by NU.NM, NU.CODE");
    auto r = Lit(sql, valeurs);
    if (!r) return;
    // A working copy: the dry matter code added below ticks its row without entering the factory's
    // list, which changes only when the choice is saved.
    QStringList cochees = factories::codes_nutriments_quambel;
    for (; !r->Fin(); r->Suivant()) {
        const QString code = T(r->Valeur(QStringLiteral("CODE")));
        // A code that is not a number compares as different from 13 here, so it needs no test of
        // its own.
        if (Code_entier(code) == nutriment_matiere_seche) cochees << code;
        Ajoute_ligne_quambel(grille, Grille_quambel::Nutriments,
                             {formula::Texte(r->Valeur(0)), code, T(r->Valeur(QStringLiteral("SEQ")))}, cochees);
    }
    r->Ferme();
}

QStringList Lit_sequences_quambel() {
    QStringList sequences;
    try {
        auto r = factories::Requete_journalisee(
            factories::Base_propre(), QStringLiteral("Select SEQUENCE from SEQ_QUAMBERIO where CODE_USINE = ?"),
            {Site()});
        // If reading fails midway, the sequences already read are still returned. If it fails at
        // once the list is empty, and Charge_nutriments_quambel then runs no query.
        for (; !r->Fin(); r->Suivant()) sequences << r->Valeur(0).toString();
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Lecture de SEQ_QUAMBERIO impossible : ") + e.description);
    }
    return sequences;
}

// Table and column names cannot be bound, so they are joined to the SQL text and must be fixed
// names, as the window passes them. The site and the codes are bound.
bool Enregistre_choix_quambel(const QString& table, const QString& colonne, const QStringList& codes) {
    try {
        // Thrown inside the try, so that a closed base ends in the same message and the same false
        // as a refused statement.
        if (!foundation::OraDatabaseOrig) throw platform::Erreur_base(0, QStringLiteral("base de formulation fermée"));
        platform::Transaction transaction(*foundation::OraDatabaseOrig);
        // The factory's choice, whatever it held, is replaced by these codes.
        foundation::Execute_requete_sans_compte(
            QStringLiteral("Delete from ") + table + QStringLiteral(" where CODE_USINE = ?"), {Site()},
            foundation::OraDatabaseOrig);
        // With no code, only the deletion takes place and the site is left without a choice.
        for (const QString& c : codes)
            foundation::Execute_requete_lignes(QStringLiteral("Insert into ") + table + QStringLiteral("(CODE_USINE,") +
                                                   colonne + QStringLiteral(") values (?,?)"),
                                               {Site(), foundation::Texte_lie(c)}, foundation::OraDatabaseOrig);
        // Reached only once the deletion and the inserts have gone through: an exception in any of
        // them jumps over it to the message.
        transaction.Valide();
        return true;
    } catch (const platform::Erreur_base& e) {
        platform::MsgBox(QStringLiteral("Impossible d'enregistrer la sélection QUAMBEL : ") + e.description,
                         platform::Boutons::Ok, platform::Icone::Critique);
        return false;
    }
}

// Nothing is put between folder and name, so REP_TEMP has to end with its own separator.
QString Chemin_dospf() { return foundation::REP_TEMP + QStringLiteral("DOSPF_ORBEN.TXT"); }
QString Chemin_dospr() { return foundation::REP_TEMP + QStringLiteral("DOSPR_ORBEN.TXT"); }

namespace {

bool Poste(const QString& chemin, const QString& sujet, const QString& destinataire) {
    const auto& u = factories::usine;
    foundation::Rapport_envoi rapport;
    rapport.sujet = sujet;
    rapport.destinataires = destinataire;
    rapport.formules = true;
    // The report carries an attached file and no elements: the count is zero and the element lists
    // hold a single empty text.
    rapport.nb_elements = 0;
    rapport.codes_elements = QStringList{QString()};
    rapport.lignes_elements = QStringList{QString()};
    rapport.raisons = QStringList{QString()};
    rapport.fichiers_joints = QStringList{chemin};
    rapport.commentaire = QStringLiteral("Détachez ce fichier sur votre bureau puis lancez QUAMBEL !");
    const auto r = foundation::Envoi_courriel(rapport, {u.EMAIL_FORMULATEUR_USINE, u.NOM_USINE, u.CODE_USINE_ORBEN});
    if (r.envoye) {
        platform::MsgBox(QStringLiteral("Données envoyées !"));
        return true;
    }
    // The mail service may report a failure without giving an error; the fixed sentence keeps the
    // message from ending on its colon.
    platform::MsgBox(QStringLiteral("Les données n'ont pas été envoyées à ") + destinataire + QStringLiteral(" :\n") +
                         (r.erreurs.isEmpty() ? QStringLiteral("la messagerie n'a rien envoyé.") : r.Message()),
                     platform::Boutons::Ok, platform::Icone::Exclamation);
    return false;
}

bool Ecrit(const QString& chemin, const QStringList& lignes) {
    if (platform::Ecrit_fichier_windows(chemin, lignes)) return true;
    platform::MsgBox(QStringLiteral("Impossible d'écrire le fichier ") + chemin + QStringLiteral(" !"),
                     platform::Boutons::Ok, platform::Icone::Critique);
    return false;
}

}  // namespace

bool Envoie_formules_quambel(const QList<Formule_quambel>& formules, const QStringList& codes_nutriments,
                             const QString& destinataire) {
    QStringList lignes;
    for (const Formule_quambel& f : formules) {
        formula::Type_formule formule;
        int32_t version = int32_t(platform::Val(f.version));
        // The grid's texts are converted to numbers for the reader. Any result other than
        // lecture_reussie names the formula to the user and goes on, so one unreadable formula
        // does not hold back the others.
        if (formula::Lit_formule(int32_t(platform::Val(f.code)), version, formule) != formula::lecture_reussie) {
            platform::MsgBox(QStringLiteral("Impossible de trouver la formule ") + f.nom);
            continue;
        }
        lignes += Lignes_dospf(formule, codes_nutriments);
    }
    // The order matters: the mail attaches the file just written, and && keeps it from leaving
    // when the writing failed. Each step shows its own message, so the caller has nothing to add.
    return Ecrit(Chemin_dospf(), lignes) &&
           Poste(Chemin_dospf(),
                 QStringLiteral("Envoi des formules du Quamberio pour l'usine de ") + factories::usine.NOM_USINE,
                 destinataire);
}

bool Envoie_matieres_quambel(const QStringList& codes_mp, const QStringList& codes_nutriments,
                             const QString& destinataire) {
    QStringList lignes;
    for (const QString& code : codes_mp) {
        formula::Type_matiere_premiere matiere;
        if (!formula::Lit_matiere_premiere(int32_t(platform::Val(code)), matiere)) continue;
        lignes += Lignes_dospr(matiere, codes_nutriments);
    }
    // As for the formulas, nothing is posted unless the file was written first.
    return Ecrit(Chemin_dospr(), lignes) &&
           Poste(Chemin_dospr(),
                 QStringLiteral("Envoi des matières premières du Quamberio pour l'usine de ") +
                     factories::usine.NOM_USINE,
                 destinataire);
}

}  // namespace formats
