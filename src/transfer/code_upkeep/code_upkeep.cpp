/*
 * Lists the administrative codes of the current site's formulas and raw materials, finds duplicate
 * codes, and writes edited codes back to the formulation base. A listing runs a Requete_ statement
 * through Lignes_formulation and turns the rows into line structures that keep the stored code
 * beside its split fields. On save, Code_a_enregistrer joins the fields again, filling in from the
 * stored code what the list left out, and Execute_enregistrement runs the resulting updates in one
 * transaction. Two settings of the shared `usine` record decide where formula codes live, so
 * listing, rebuilding and writing must test them in the same way.
 */
#include "transfer/code_upkeep/code_upkeep.h"

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/codes/code_rules.h"
#include "formula/formulation/formulation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/database/transaction.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"

namespace transfer {
namespace {

using factories::usine;
using formula::Table_orben;
using formula::Texte;

// Read again at each call rather than kept, so a statement is bound to the factory that is current
// when it is built.
QString Site() { return usine.CODE_USINE_ORBEN.trimmed(); }
QVariant Lie(const QString& texte) { return foundation::Texte_lie(texte); }
// The cast to a 64-bit integer drops any fraction; the updates use it for the row keys, while the
// listings bind the site as text.
QVariant Nombre(const QString& texte) { return QVariant(qint64(platform::Val(texte))); }

// The rows of a listing statement on the formulation connection; nothing when it did not run.
std::optional<std::vector<QVariantMap>> Lignes_formulation(const Instruction& requete) {
    // A failed read is only written to the journal, with no message box; the caller learns of it
    // from the empty optional, which is not the same as an empty list.
    const platform::Connexion_ptr base = foundation::OraDatabaseOrig;
    if (!base || !base->Ouverte()) {
        foundation::Ecrit_journal(QStringLiteral("Base de formulation non ouverte : ") + requete.sql);
        return std::nullopt;
    }
    std::vector<QVariantMap> lignes;
    try {
        platform::Resultat_ptr r;
        foundation::Execute_requete(requete.sql, requete.valeurs, base, &r);
        // An error part way through the rows drops those already read: the caller gets the whole
        // listing or nothing.
        for (; r && !r->Fin(); r->Suivant()) {
            QVariantMap ligne;
            // Names are put in upper case because the listings look columns up by upper-case keys,
            // and a QVariantMap lookup is case-sensitive.
            for (int i = 0; i < r->Nb_champs(); ++i) ligne.insert(r->Nom_champ(i).toUpper(), r->Valeur(i));
            lignes.push_back(ligne);
        }
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") +
                                  e.description);
        return std::nullopt;
    }
    return lignes;
}

// Adds commas to `code` until it holds `champs` fields.
QString Complete_champs(QString code, int champs) {
    while (code.count(QLatin1Char(',')) < champs - 1) code += QLatin1Char(',');
    // A code of n fields holds n - 1 commas: "F" asked for 3 fields gives "F,,", so text appended
    // next lands in the third field. A code that already has enough commas comes back unchanged.
    return code;
}

}  // namespace

// An empty list of statements still needs an open base; it then commits an empty transaction and
// gives true.
bool Execute_enregistrement(const std::vector<Instruction>& instructions) {
    const platform::Connexion_ptr base = foundation::OraDatabaseOrig;
    if (!base || !base->Ouverte()) {
        platform::MsgBox(
            QStringLiteral("La base de formulation n'est pas ouverte, aucun changement n'a été enregistré !"),
            platform::Boutons::Ok, platform::Icone::Critique);
        return false;
    }
    try {
        // Declared inside the try so that it ends before the catch block shows its message; the
        // user's answer is not awaited with the transaction still open.
        platform::Transaction transaction(*base);
        // Each code goes on its row: a row no longer there undoes them all, and says so. What a
        // delete removes, however many rows, is gone as wanted.
        for (const Instruction& i : instructions) {
            const long n = foundation::Execute_requete(i.sql, i.valeurs, base);
            // An update that touches no row counts as a failure and abandons the statements before
            // it as well. The exemption looks at the very start of the text, in either case, so a
            // delete written with a leading space would be held to the one-row rule.
            if (n < 1 && !i.sql.startsWith(QLatin1String("Delete"), Qt::CaseInsensitive))
                throw foundation::Erreur_lignes(i.sql, i.valeurs, n, 1);
        }
        // Reached only when each statement has run and passed the row count; nothing may be
        // executed after it in this block.
        transaction.Valide();
    } catch (const platform::Erreur_base& e) {
        platform::MsgBox(
            QStringLiteral("Aucun changement n'a été enregistré, la base de formulation a répondu : ") + e.description,
            platform::Boutons::Ok, platform::Icone::Critique);
        return false;
    }
    return true;
}

QString Nettoie_code_saisi(const QString& code) {
    // The test comes after trimming, so " 0 " is emptied too, while "00" or "01" is kept as a
    // code.
    const QString t = code.trimmed();
    return t == QStringLiteral("0") ? QString() : t;
}

// --- Formulas ----------------------------------------------------------------------------------

Instruction Requete_liste_formules(bool desactivees, bool tri_code) {
    Instruction r;
    // Either setting alone brings in the join on COR_OBJ, so with only COMPATIBILITE_DANS_TABLE
    // on, a formula without a correspondence row is still left out.
    if (usine.CODE_ADMIN_DANS_TABLE || usine.COMPATIBILITE_DANS_TABLE) {
        // Only the formulas with a correspondence row of type 21 are listed.
        r.sql = QStringLiteral("SELECT DISTINCT SP_TAAL.DESCR,SP.NR,CODE_ADM,CODE_EXT1,CODE_CONT,LA from ") +
                Table_orben(QStringLiteral("SP")) + QStringLiteral(", ") + Table_orben(QStringLiteral("SP_TAAL")) +
                QStringLiteral(", ") + Table_orben(QStringLiteral("COR_OBJ")) +
                QStringLiteral(
                    " C where SP.NR = SP_TAAL.SP_NR and TAAL_CODE = 'FR' and SP.SY_NR = ? "
                    " and C.COR_TYPE_NR = 21 and C.COR_NR=SP.SY_NR and SP.NR=to_number(C.CODE_INT1)");
    } else {
        r.sql = QStringLiteral("SELECT DISTINCT SP_TAAL.DESCR, SP.NR,CODE_ADM,LA from ") +
                Table_orben(QStringLiteral("SP")) + QStringLiteral(", ") + Table_orben(QStringLiteral("SP_TAAL")) +
                QStringLiteral(" where SP.NR = SP_TAAL.SP_NR and TAAL_CODE = 'FR' and SP.SY_NR = ? ");
    }
    // Both forms of the statement hold exactly one placeholder, the site; a condition added with
    // its own value must keep the values in placeholder order.
    r.valeurs << Lie(Site());
    // This continues the where clause, so it has to be appended before the order by.
    if (!desactivees) r.sql += QStringLiteral(" and SP.LA <> 0");
    // With SELECT DISTINCT the sort columns must be among those selected, which NR and DESCR are
    // in both forms.
    r.sql += tri_code ? QStringLiteral(" order by NR") : QStringLiteral(" order by DESCR, NR");
    return r;
}

// Fields that the settings place out of the list's reach stay empty: the management code when
// CODE_ADMIN_DANS_TABLE is on, and the fourth code when COMPATIBILITE_DANS_TABLE is on.
// Code_a_enregistrer relies on the same split to know what to take from code_adm.
std::optional<std::vector<Ligne_code_formule>> Liste_codes_formules(bool desactivees, bool tri_code) {
    const auto lignes = Lignes_formulation(Requete_liste_formules(desactivees, tri_code));
    if (!lignes) return std::nullopt;
    const bool table = usine.CODE_ADMIN_DANS_TABLE;
    const bool compatibilite = usine.COMPATIBILITE_DANS_TABLE;
    std::vector<Ligne_code_formule> formules;
    for (const QVariantMap& R : *lignes) {
        Ligne_code_formule f;
        f.numero = Texte(R.value(QStringLiteral("NR"))).trimmed();
        f.nom = Texte(R.value(QStringLiteral("DESCR")));
        f.active = platform::Val(Texte(R.value(QStringLiteral("LA")))) != 0;
        f.code_adm = Texte(R.value(QStringLiteral("CODE_ADM")));
        // The reading functions get the address of this working copy, so code_adm keeps the stored
        // text that the save needs later.
        QString code = f.code_adm;
        if (table && compatibilite) {
            f.code_usine = Texte(R.value(QStringLiteral("CODE_EXT1")));
            f.info1 = Texte(R.value(QStringLiteral("CODE_CONT")));
        } else if (table) {
            f.code_usine = Texte(R.value(QStringLiteral("CODE_EXT1")));
            f.info1 = formula::Renvoie_code_compatibilite_formule(f.numero, &code);
            f.info2 = formula::Renvoie_code_label_formule(f.numero, &code);
        } else if (compatibilite) {
            f.code_gestion = formula::Renvoie_code_gestion_formule(f.numero, &code);
            f.code_usine = formula::Renvoie_code_usine_formule(f.numero, &code);
            f.info1 = Texte(R.value(QStringLiteral("CODE_CONT")));
        } else {
            f.code_gestion = formula::Renvoie_code_gestion_formule(f.numero, &code);
            f.code_usine = formula::Renvoie_code_usine_formule(f.numero, &code);
            f.info1 = formula::Renvoie_code_compatibilite_formule(f.numero, &code);
            f.info2 = formula::Renvoie_code_label_formule(f.numero, &code);
        }
        formules.push_back(f);
    }
    return formules;
}

// Works in two passes: inactive rows are greyed first, then each active row is compared with those
// after it. Grey cells are never white, so an inactive row neither matches nor turns red. Codes
// are compared exactly, and empty ones never match.
std::vector<Etats_ligne> Marque_doublons(const std::vector<Ligne_code_formule>& lignes) {
    std::vector<Etats_ligne> etats(lignes.size());
    for (size_t i = 0; i < lignes.size(); ++i)
        if (!lignes[i].active) etats[i] = {Etat_cellule::Grise, Etat_cellule::Grise};
    // Written as i + 1 < size because size() - 1 would wrap round to a huge value on an empty
    // list.
    for (size_t i = 0; i + 1 < lignes.size(); ++i) {
        // Testing one cell is enough, as the first pass greys both cells of a row together.
        if (etats[i].gestion == Etat_cellule::Grise) continue;
        bool gestion = false, usine_double = false;
        for (size_t j = i + 1; j < lignes.size(); ++j) {
            const QString& g = lignes[i].code_gestion;
            // Only white cells are turned red. With the code "A" on rows 0, 1 and 2, row 0 marks
            // rows 1 and 2 and then itself; row 1 finds no white match left and simply stays red.
            if (!g.isEmpty() && g == lignes[j].code_gestion && etats[j].gestion == Etat_cellule::Blanc) {
                etats[j].gestion = Etat_cellule::Rouge;
                gestion = true;
            }
            const QString& u = lignes[i].code_usine;
            if (!u.isEmpty() && u == lignes[j].code_usine && etats[j].usine == Etat_cellule::Blanc) {
                etats[j].usine = Etat_cellule::Rouge;
                usine_double = true;
            }
        }
        // The row's own cell is coloured after the inner loop, once it is known that a later row
        // shares the code.
        if (gestion) etats[i].gestion = Etat_cellule::Rouge;
        if (usine_double) etats[i].usine = Etat_cellule::Rouge;
    }
    return etats;
}

// Works from the cell states it is given and does not recompute them. Two rows that are both
// coloured already are let through; a message comes only when a coloured row meets a later white
// one with the same code.
QString Doublon_a_l_enregistrement(const std::vector<Ligne_code_formule>& lignes,
                                   const std::vector<Etats_ligne>& etats) {
    const auto message = [](const Ligne_code_formule& a, const Ligne_code_formule& b, const QString& quoi,
                            const QString& code) {
        return QStringLiteral("Les formules ") + a.numero.trimmed() + QStringLiteral(" (") + a.nom.trimmed() +
               QStringLiteral(") et ") + b.numero.trimmed() + QStringLiteral(" (") + b.nom.trimmed() +
               QStringLiteral(")  ont le même ") + quoi + QStringLiteral(" (") + code + QStringLiteral(") !");
    };
    // The shorter length bounds both loops, so lists of different sizes cannot be read past their
    // end.
    const size_t n = std::min(lignes.size(), etats.size());
    for (size_t i = 0; i + 1 < n; ++i) {
        if (etats[i].gestion == Etat_cellule::Blanc) continue;
        for (size_t j = i + 1; j < n; ++j) {
            const QString& g = lignes[i].code_gestion;
            // For a given pair the management code is tested before the factory code, and the
            // first match ends the search.
            if (etats[j].gestion == Etat_cellule::Blanc && !g.isEmpty() && g == lignes[j].code_gestion)
                return message(lignes[i], lignes[j], QStringLiteral("code gestion"), g);
            const QString& u = lignes[i].code_usine;
            if (etats[j].usine == Etat_cellule::Blanc && !u.isEmpty() && u == lignes[j].code_usine)
                return message(lignes[i], lignes[j], QStringLiteral("code usine"), u);
        }
    }
    return QString();
}

// With factory "F", management "G", "I" and "L" this gives "F,G,I,L". When both codes are "F" the
// second field is left empty, so the same call gives "F,,I,L", and without info1 "F,,,L". The
// padding keeps each info code in its own position.
QString Construit_code_formule(const QString& gestion, const QString& usine_code, const QString& info1,
                               const QString& info2) {
    QString code = usine_code == gestion ? usine_code : usine_code + QLatin1Char(',') + gestion;
    if (!info1.isEmpty()) code = Complete_champs(code, 3) + info1;
    if (!info2.isEmpty()) code = Complete_champs(code, 4) + info2;
    return code;
}

// With both settings on, neither field is taken from the stored code; Instructions_code_formule
// then leaves CODE_ADM alone, and the result serves only for the length test.
QString Code_a_enregistrer(const Ligne_code_formule& ligne) {
    const bool table = usine.CODE_ADMIN_DANS_TABLE;
    const bool compatibilite = usine.COMPATIBILITE_DANS_TABLE;
    QString gestion = ligne.code_gestion;
    QString info2 = ligne.info2;
    // The list leaves these fields out: what the stored code holds stays.
    if (table && !compatibilite) gestion = formula::Code_gestion_formule(ligne.code_adm.trimmed());
    if (compatibilite && !table) info2 = formula::Code_label_formule(ligne.code_adm.trimmed());
    return Construit_code_formule(gestion, ligne.code_usine, ligne.info1, info2);
}

// Gives at least one statement whatever the settings, and two as soon as either is on. With just
// one on, the value kept in its own column is also written inside CODE_ADM, so the two places stay
// in step.
std::vector<Instruction> Instructions_code_formule(const Ligne_code_formule& ligne, const QString& code) {
    std::vector<Instruction> instructions;
    const QVariant site = Nombre(Site());
    const QVariant numero = Nombre(ligne.numero);
    if (usine.CODE_ADMIN_DANS_TABLE)
        instructions.push_back({QStringLiteral("Update COR_OBJ set CODE_EXT1 = ? where COR_TYPE_NR = 21 and cor_nr = ? "
                                               "and to_number(CODE_INT1) = ?"),
                                {Lie(ligne.code_usine), site, numero}});
    // Values are bound by position: here the formula number comes before the site, the reverse of
    // the COR_OBJ statement above.
    if (usine.COMPATIBILITE_DANS_TABLE)
        instructions.push_back({QStringLiteral("Update SP set CODE_CONT = ? where NR =  ? and SY_NR = ?"),
                                {Lie(ligne.info1), numero, site}});
    // CODE_ADM is skipped only when both settings are on.
    if (!(usine.CODE_ADMIN_DANS_TABLE && usine.COMPATIBILITE_DANS_TABLE))
        instructions.push_back(
            {QStringLiteral("Update SP set CODE_ADM = ? where NR =  ? and SY_NR = ?"), {Lie(code), numero, site}});
    return instructions;
}

// A refused row does not stop the others, so the result may be lower than the number of rows
// given. If all are refused, the empty save still runs and gives 0, not an empty optional.
std::optional<int> Enregistre_codes_formules(const std::vector<Ligne_code_formule>& lignes,
                                             const std::vector<int>& numeros_lignes) {
    std::vector<Instruction> instructions;
    int ecrites = 0;
    for (size_t k = 0; k < lignes.size(); ++k) {
        const Ligne_code_formule& ligne = lignes[k];
        const QString code = Code_a_enregistrer(ligne);
        // A code of exactly 45 characters passes; 46 is refused.
        if (code.size() > longueur_max_code_administratif) {
            // Without a grid row for this entry, the message falls back on its position counted
            // from 1.
            const int rang = k < numeros_lignes.size() ? numeros_lignes[k] : int(k) + 1;
            platform::MsgBox(QStringLiteral("Le code administratif de la ligne ") + QString::number(rang) +
                                 QStringLiteral(" (") + ligne.nom + QStringLiteral(") est trop long (>") +
                                 QString::number(longueur_max_code_administratif) +
                                 QStringLiteral(" car), mise à jour impossible..."),
                             platform::Boutons::Ok, platform::Icone::Exclamation);
            continue;
        }
        for (Instruction& i : Instructions_code_formule(ligne, code)) instructions.push_back(std::move(i));
        // Counts rows, not statements, since one row may need two updates.
        ++ecrites;
    }
    if (!Execute_enregistrement(instructions)) return std::nullopt;
    return ecrites;
}

// Unlike Construit_code_formule, equal codes are both written: "F" and "F" give "F,F". With no
// info and a fourth code "L", "F,G" is padded to "F,G,,L".
QString Code_detail(const QString& gestion, const QString& usine_code, const QString& info, const QString& quatrieme) {
    QString code = usine_code + QLatin1Char(',') + gestion;
    if (!info.isEmpty()) code += QLatin1Char(',') + info;
    if (!quatrieme.isEmpty()) code = Complete_champs(code, 4) + quatrieme;
    return code;
}

bool Enregistre_codes_detail(const QString& numero, QString gestion, QString usine_code, const QString& info) {
    if (gestion.isEmpty()) gestion = usine_code;
    // After these two lines the codes are either both filled or both empty: a factory code "F1"
    // typed alone gives "F1" for both.
    if (usine_code.isEmpty()) usine_code = gestion;
    if (gestion.isEmpty() && usine_code.isEmpty()) {
        platform::MsgBox(QStringLiteral("Impossible d'enregistrer un code gestion et un code usine vide !"),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
    // The fourth code is not shown by the detail window: it stays as stored.
    QString stocke;
    const QString quatrieme = formula::Renvoie_code_label_formule(numero, &stocke);
    Ligne_code_formule ligne;
    ligne.numero = numero;
    ligne.code_gestion = gestion;
    ligne.code_usine = usine_code;
    ligne.info1 = info;
    // The fourth code goes in here rather than through ligne.info2, because
    // Instructions_code_formule takes only the number, the factory code and info1 from the row,
    // and the full code from this argument.
    const QString code = Code_detail(gestion, usine_code, info, quatrieme);
    return Execute_enregistrement(Instructions_code_formule(ligne, code));
}

// --- Raw materials -----------------------------------------------------------------------------

Instruction Requete_liste_mp(bool tri_code) {
    Instruction r;
    // The setting changes both the name column, DESCR or NM, and the rows: with it on, a raw
    // material without a French description is not listed.
    if (usine.DESCRIPTION_RENSEIGNEE) {
        r.sql = QStringLiteral("SELECT Distinct GS_TAAL.DESCR, GS.CODE,GS.DT_UPD,GS.NR,SY_GS.CODE_ADM from ") +
                Table_orben(QStringLiteral("SY_GS")) + QStringLiteral(", ") + Table_orben(QStringLiteral("GS_TAAL")) +
                QStringLiteral(", ") + Table_orben(QStringLiteral("GS")) +
                QStringLiteral(
                    "  where GS_TAAL.GS_NR = SY_GS.GS_NR and GS.NR = SY_GS.GS_NR and GS.LA <> 0"
                    " and GS_TAAL.TAAL_CODE = 'FR' and SY_GS.SY_NR = ?  and GS_TAAL.DESCR is not null");
        r.sql += tri_code ? QStringLiteral(" order by Code") : QStringLiteral(" order by DESCR, Code");
    } else {
        r.sql = QStringLiteral("SELECT Distinct GS.NM, GS.CODE,GS.DT_UPD,GS.NR,SY_GS.CODE_ADM from ") +
                Table_orben(QStringLiteral("SY_GS")) + QStringLiteral(", ") + Table_orben(QStringLiteral("GS")) +
                QStringLiteral("  where GS.NR = SY_GS.GS_NR and GS.LA <> 0 and SY_GS.SY_NR = ? ");
        r.sql += tri_code ? QStringLiteral(" order by Code") : QStringLiteral(" order by NM, Code");
    }
    r.valeurs << Lie(Site());
    return r;
}

// Unlike the formulas, both codes are read through the stored CODE_ADM whatever the two formula
// settings say.
std::optional<std::vector<Ligne_code_mp>> Liste_codes_mp(bool tri_code) {
    const auto lignes = Lignes_formulation(Requete_liste_mp(tri_code));
    if (!lignes) return std::nullopt;
    std::vector<Ligne_code_mp> matieres;
    for (const QVariantMap& R : *lignes) {
        Ligne_code_mp m;
        m.numero = Texte(R.value(QStringLiteral("NR"))).trimmed();
        m.code = Texte(R.value(QStringLiteral("CODE"))).trimmed();
        // Must follow the same setting as Requete_liste_mp, as the row holds only one of the two
        // name columns.
        m.nom = Texte(R.value(usine.DESCRIPTION_RENSEIGNEE ? QStringLiteral("DESCR") : QStringLiteral("NM")));
        m.code_adm = Texte(R.value(QStringLiteral("CODE_ADM")));
        QString code = m.code_adm;
        m.code_gestion = formula::Renvoie_code_gestion_mp(m.numero, &code);
        m.code_usine = formula::Renvoie_code_usine_mp(m.numero, &code);
        matieres.push_back(m);
    }
    return matieres;
}

// Gives each matching pair rather than marking rows: one code held by rows 0, 1 and 2 gives (0,1),
// (0,2) and (1,2), so three questions. A pair that shares both codes gives two entries. The
// indexes refer to the list as passed in, so it must not be reordered before they are used.
std::vector<Doublon_mp> Doublons_mp(const std::vector<Ligne_code_mp>& lignes) {
    std::vector<Doublon_mp> doublons;
    const auto message = [](const Ligne_code_mp& a, const Ligne_code_mp& b, const QString& quoi, const QString& code) {
        return QStringLiteral("Les mp ") + a.code.trimmed() + QStringLiteral(" (") + a.nom.trimmed() +
               QStringLiteral(") et ") + b.code.trimmed() + QStringLiteral(" (") + b.nom.trimmed() +
               QStringLiteral(")  ont le même ") + quoi + QStringLiteral(" (") + code + QStringLiteral(") !") +
               QLatin1Char('\n') + QStringLiteral("voulez-vous continuer quand même ?");
    };
    for (size_t i = 0; i + 1 < lignes.size(); ++i)
        for (size_t j = i + 1; j < lignes.size(); ++j) {
            const QString& g = lignes[i].code_gestion;
            if (!g.isEmpty() && g == lignes[j].code_gestion)
                doublons.push_back(
                    {int(i), int(j), false, message(lignes[i], lignes[j], QStringLiteral("code gestion"), g)});
            const QString& u = lignes[i].code_usine;
            if (!u.isEmpty() && u == lignes[j].code_usine)
                doublons.push_back(
                    {int(i), int(j), true, message(lignes[i], lignes[j], QStringLiteral("code usine"), u)});
        }
    return doublons;
}

QString Code_a_enregistrer(const Ligne_code_mp& ligne) {
    // The window edits the first two fields only: a third or fourth field stored stays.
    const formula::Champs_code_administratif stocke = formula::Decoupe_code_administratif(ligne.code_adm.trimmed());
    // With a third field "X" and a remainder "Y" stored, typing "F2" for both codes gives
    // "F2,,X,Y": the kept fields do not move when the second one becomes empty.
    return Construit_code_formule(ligne.code_gestion, ligne.code_usine, stocke.champ_3, stocke.reste);
}

// The row is found by raw material and site together, so the same material's code at another site
// is untouched. The values follow the placeholders: code, material, site.
Instruction Instruction_code_mp(const Ligne_code_mp& ligne, const QString& code) {
    return {QStringLiteral("Update SY_GS set CODE_ADM = ? where GS_NR = ? and SY_NR = ?"),
            {Lie(code), Nombre(ligne.numero), Nombre(Site())}};
}

std::optional<int> Enregistre_codes_mp(const std::vector<Ligne_code_mp>& lignes) {
    std::vector<Instruction> instructions;
    for (const Ligne_code_mp& ligne : lignes)
        instructions.push_back(Instruction_code_mp(ligne, Code_a_enregistrer(ligne)));
    // A single row whose SY_GS record has gone makes the whole save fail, since an update must
    // touch at least one row.
    if (!Execute_enregistrement(instructions)) return std::nullopt;
    // Each row gives exactly one statement, so the number of statements is also the number of rows
    // written; an empty list gives 0.
    return int(instructions.size());
}

}  // namespace transfer
