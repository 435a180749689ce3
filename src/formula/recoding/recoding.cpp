/*
 * Replaces old codes by new ones in the supplemented-formula tables and the rinse table, one kind
 * of code per recoding file. Recodifie goes through the files in a fixed order, reads the pairs of
 * each one found and hands them to Applique_recodification, which picks the pass for that file and
 * commits it. The specification and raw-material passes go through a marked code and strip the
 * mark at the end; the other three write the new code directly, so there the order of the pairs
 * counts. Rattrapage_codes_orben stands apart from the files and borrows two globals while it
 * runs.
 */
#include "formula/recoding/recoding.h"

#include <QFile>

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/databases/query_runner.h"
#include "platform/database/transaction.h"
#include "platform/text/textfile.h"

namespace formula {
namespace {

namespace t = foundation::tables_maker;

// A NULL column reads as an empty string, so the passes can compare it with a code directly.
QString Texte(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
QVariant Lie(const QString& texte) { return foundation::Texte_lie(texte); }

// The rows of a query, each as its fields by name (upper-cased).
std::vector<QVariantMap> Lignes(const platform::Connexion_ptr& base, const QString& sql,
                                const QVariantList& valeurs = {}) {
    platform::Resultat_ptr r;
    foundation::Execute_requete(sql, valeurs, base, &r);
    // The whole result is copied before returning, so callers can update or delete in the same
    // table while they loop. The rows they hold are therefore as read, not as the table stands
    // after their own statements.
    std::vector<QVariantMap> lignes;
    // With no result object the list is simply empty.
    for (; r && !r->Fin(); r->Suivant()) {
        QVariantMap ligne;
        for (int i = 0; i < r->Nb_champs(); ++i) ligne.insert(r->Nom_champ(i).toUpper(), r->Valeur(i));
        lignes.push_back(ligne);
    }
    return lignes;
}

bool Existe(const platform::Connexion_ptr& base, const QString& sql, const QVariantList& valeurs) {
    return !Lignes(base, sql, valeurs).empty();
}

// A code changed wherever it stands: none of the rows of a table may hold it.
void Execute(const platform::Connexion_ptr& base, const QString& sql, const QVariantList& valeurs) {
    foundation::Execute_requete_sans_compte(sql, valeurs, base);
}

// A code while it is being changed: marked so that a chain of pairs (A to B, B to C) moves each
// row once.
QVariant x(const QString& code) { return Lie(QStringLiteral("x") + code); }

// With the pairs 10 to 20 and 20 to 30, a row at 10 becomes x20, which the second pair does not
// match, and ends at 20; a row at 20 becomes x30 and ends at 30. The last pass must therefore wait
// until every pair has been through the first.
void Passes_spec(const platform::Connexion_ptr& base, const std::vector<Paire_codes>& paires,
                 const Usines_recodification& U, const Progression& progression) {
    // Holds placeholders only, one per factory. Any statement ending with it must have the factory
    // codes bound last.
    const QString dans_L = QStringLiteral(" and CODE_USINE in ") + U.liste;
    progression(QStringLiteral("Première passe en cours..."));
    int g = 0;
    for (const Paire_codes& p : paires) {
        progression(QStringLiteral("Conversion ") + QString::number(++g) + QStringLiteral(" en cours..."));
        // Same order as the placeholders: the new value, the value looked for, then the factory
        // list. The three updates below share it, so they must keep that shape.
        const QVariantList valeurs = QVariantList{x(p.nouveau), Lie(p.ancien)} + U.codes;
        Execute(base,
                QStringLiteral("Update ") + t::form_avec_rincage +
                    QStringLiteral(" set CODE_FORMULE = ? where CODE_FORMULE = ?") + dans_L,
                valeurs);
        // This one statement has always named the schema.
        Execute(base,
                QStringLiteral("Update ORBEN.") + t::form_suppl +
                    QStringLiteral(" set CODE_ORBEN_BASE = ? where CODE_ORBEN_BASE = ?") + dans_L,
                valeurs);
        Execute(base,
                QStringLiteral("Update ") + t::form_suppl_arch +
                    QStringLiteral(" set CODE_ORBEN_BASE = ? where CODE_ORBEN_BASE = ?") + dans_L,
                valeurs);
    }
    progression(QStringLiteral("Dernière passe en cours..."));
    // The same marked code can come back on several rows; the first update unmarks them all and
    // the later ones find nothing to change.
    for (const QVariantMap& r : Lignes(base,
                                       QStringLiteral("Select * from ") + t::form_avec_rincage +
                                           QStringLiteral(" where CODE_USINE in ") + U.liste,
                                       U.codes)) {
        const QString code = Texte(r.value(QStringLiteral("CODE_FORMULE")));
        // The lower-case x is the only sign that the first pass changed the row, so real codes
        // must not begin with it.
        if (code.startsWith(QLatin1Char('x')))
            Execute(base,
                    QStringLiteral("Update ") + t::form_avec_rincage +
                        QStringLiteral(" set CODE_FORMULE = ? where CODE_FORMULE = ?"),
                    {Lie(code.mid(1)), Lie(code)});
    }
    // The two tables are unmarked the same way. Each distinct marked code needs a single update,
    // which covers all the rows bearing it: x20 becomes 20.
    for (const QString& table : {t::form_suppl, t::form_suppl_arch})
        for (const QVariantMap& r : Lignes(base,
                                           QStringLiteral("Select distinct CODE_ORBEN_BASE from ") + table +
                                               QStringLiteral(" where CODE_USINE in ") + U.liste,
                                           U.codes)) {
            const QString code = Texte(r.value(QStringLiteral("CODE_ORBEN_BASE")));
            if (code.startsWith(QLatin1Char('x')))
                Execute(base,
                        QStringLiteral("Update ") + table +
                            QStringLiteral(" set CODE_ORBEN_BASE = ? where CODE_ORBEN_BASE = ?"),
                        {Lie(code.mid(1)), Lie(code)});
        }
}

void Passes_mp(const platform::Connexion_ptr& base, const std::vector<Paire_codes>& paires,
               const Usines_recodification& U, const Progression& progression) {
    const QString dans_L = QStringLiteral(" and CODE_USINE in ") + U.liste;
    // One statement serves both passes: it is first bound with the marked new code and the old
    // one, then with the plain new code and the marked one.
    const QString update =
        QStringLiteral("Update ") + t::detail_suppl + QStringLiteral(" set CODE_MP = ? where CODE_MP = ?") + dans_L;
    progression(QStringLiteral("Conversion des MP en cours..."));
    for (const Paire_codes& p : paires) Execute(base, update, QVariantList{x(p.nouveau), Lie(p.ancien)} + U.codes);
    // The filter on the mark is in the query here, so the loop needs no test of its own. A code
    // met on three rows is handled by the first update.
    for (const QVariantMap& r : Lignes(base,
                                       QStringLiteral("Select CODE_MP from ") + t::detail_suppl +
                                           QStringLiteral(" where CODE_MP like 'x%'") + dans_L,
                                       U.codes)) {
        const QString code = Texte(r.value(QStringLiteral("CODE_MP")));
        Execute(base, update, QVariantList{Lie(code.mid(1)), Lie(code)} + U.codes);
    }
}

// For each pair the rows holding the old code, as full code or as base, are read, then renamed or
// deleted. A new code already in use is not given a second time: the rows of the old code are
// deleted instead. What happens to the base depends on the factories, see the three branches
// below.
void Passe_gescom(const platform::Connexion_ptr& base, const std::vector<Paire_codes>& paires,
                  const Usines_recodification& U, const Progression& progression) {
    progression(QStringLiteral("Conversion des Codes GESCOM en cours..."));
    // No leading "and" here, unlike in the other passes, because the condition follows either
    // "where" or "and".
    const QString dans_L = QStringLiteral(" CODE_USINE in ") + U.liste;
    // The sites whose base codes are shared between their two factories.
    const bool sites_lies = U.codes == QVariantList{QStringLiteral("44"), QStringLiteral("45")};
    for (const QString& T : {t::form_suppl, t::form_suppl_arch}) {
        const QString update = QStringLiteral("Update ") + T + QStringLiteral(" set ");
        const QString supprime = QStringLiteral("Delete from ") + T + QStringLiteral(" where") + dans_L;
        // The factory list comes before the code in this statement, so its values are bound first;
        // the lookup below has them the other way round. The column name is written into the SQL
        // and must stay one of the fixed names passed here.
        const auto supprime_code = [&](const QString& colonne, const QString& code) {
            Execute(base, supprime + QStringLiteral(" and ") + colonne + QStringLiteral(" = ?"),
                    U.codes + QVariantList{Lie(code)});
        };
        // Whether the factories have a row whose `colonne` is `code`.
        const auto existe = [&](const QString& colonne, const QString& code) {
            // The search covers all the factories of the list: a code held by one of them counts
            // as taken for the others too.
            return Existe(base,
                          QStringLiteral("Select * from ") + T + QStringLiteral(" where ") + colonne +
                              QStringLiteral(" = ? and") + dans_L,
                          QVariantList{Lie(code)} + U.codes);
        };
        for (const Paire_codes& p : paires) {
            // Needed for more than speed: with equal codes the new one would be found already in
            // use, by the very rows to keep, and these would be deleted.
            if (p.nouveau == p.ancien) continue;
            const QVariant ancien = Lie(p.ancien), nouveau = Lie(p.nouveau);
            // Read once per pair, before any change. If two rows have the old code in CODE_GESCOM
            // and the new one is free, the first turn renames both; the second turn then finds the
            // new code in use and its delete matches nothing.
            const auto lignes =
                Lignes(base,
                       QStringLiteral("Select * from ") + T +
                           QStringLiteral(" where (CODE_GESCOM_BASE = ? or CODE_GESCOM = ?) and") + dans_L,
                       QVariantList{ancien, ancien} + U.codes);
            for (const QVariantMap& R : lignes) {
                const QString gescom = Texte(R.value(QStringLiteral("CODE_GESCOM")));
                const QString gescom_base = Texte(R.value(QStringLiteral("CODE_GESCOM_BASE")));
                const QString usine_R = Texte(R.value(QStringLiteral("CODE_USINE")));
                // A new code beginning with Z, in either case, removes the old code's rows instead
                // of renaming them. They are deleted by CODE_GESCOM when this row has the old code
                // there, else by CODE_GESCOM_BASE.
                if (p.nouveau.left(1).toUpper() == QLatin1String("Z")) {
                    supprime_code(
                        gescom == p.ancien ? QStringLiteral("CODE_GESCOM") : QStringLiteral("CODE_GESCOM_BASE"),
                        p.ancien);
                    continue;
                }
                if (gescom == p.ancien) {
                    // The update is not limited to the current row: it renames the old code in all
                    // the listed factories at once.
                    if (!existe(QStringLiteral("CODE_GESCOM"), p.nouveau))
                        Execute(base,
                                update + QStringLiteral("CODE_GESCOM = ? where") + dans_L +
                                    QStringLiteral(" and CODE_GESCOM = ?"),
                                QVariantList{nouveau} + U.codes + QVariantList{ancien});
                    else
                        supprime_code(QStringLiteral("CODE_GESCOM"), p.ancien);
                }
                // Rows selected by their CODE_GESCOM alone are finished here; what follows deals
                // with the base code.
                if (gescom_base != p.ancien) continue;
                // For the linked sites the new base code is looked for in the whole table,
                // whatever the factory. When it is free, every row of the two sites with the old
                // base is renamed in one go, and CODE_GESCOM is not touched.
                if (sites_lies) {
                    if (!Existe(base,
                                QStringLiteral("Select * from ") + T + QStringLiteral(" where CODE_GESCOM_BASE = ?"),
                                {nouveau}))
                        Execute(base,
                                update + QStringLiteral("CODE_GESCOM_BASE = ? where") + dans_L +
                                    QStringLiteral(" and CODE_GESCOM_BASE = ?"),
                                QVariantList{nouveau} + U.codes + QVariantList{ancien});
                    else
                        supprime_code(QStringLiteral("CODE_GESCOM_BASE"), p.ancien);
                } else if (usine_R != QLatin1String("40") && usine_R != QLatin1String("41")) {
                    // The full code follows its base by text replacement: with the pair 123 to
                    // 456, 123A7 becomes 456A7. Every occurrence of the old code in the text is
                    // replaced, not just a leading one.
                    const QString N = QString(gescom).replace(p.ancien, p.nouveau);
                    if (!existe(QStringLiteral("CODE_GESCOM"), N))
                        Execute(base,
                                update + QStringLiteral("CODE_GESCOM_BASE = ?, CODE_GESCOM = ? where") + dans_L +
                                    QStringLiteral(" and CODE_GESCOM = ?"),
                                QVariantList{nouveau, Lie(N)} + U.codes + QVariantList{Lie(gescom)});
                    else
                        supprime_code(QStringLiteral("CODE_GESCOM"), p.ancien);
                } else {
                    // Rows of factories 40 and 41 keep their CODE_GESCOM and only the base
                    // changes: with 123 to 456, 123A7 stays 123A7 under base 456.
                    if (existe(QStringLiteral("CODE_GESCOM"), gescom))
                        Execute(base,
                                update + QStringLiteral("CODE_GESCOM_BASE = ? where") + dans_L +
                                    QStringLiteral(" and CODE_GESCOM = ?"),
                                QVariantList{nouveau} + U.codes + QVariantList{Lie(gescom)});
                    else
                        supprime_code(QStringLiteral("CODE_GESCOM"), p.ancien);
                }
            }
        }
    }
}

// Rows are found by their old base code but updated through their CODE_FORMULE_USINE, so each
// update reaches all the rows of the listed factories with that formula code.
void Passe_usine(const platform::Connexion_ptr& base, const std::vector<Paire_codes>& paires,
                 const Usines_recodification& U, const Progression& progression) {
    progression(QStringLiteral("Conversion des Codes USINE en cours..."));
    for (const QString& T : {t::form_suppl, t::form_suppl_arch})
        for (const Paire_codes& p : paires)
            for (const QVariantMap& R :
                 Lignes(base,
                        QStringLiteral("Select * from ") + T +
                            QStringLiteral(" where CODE_USINE_BASE = ? and CODE_USINE in ") + U.liste,
                        QVariantList{Lie(p.ancien)} + U.codes))
                Execute(base,
                        QStringLiteral("Update ") + T +
                            QStringLiteral(" set CODE_USINE_BASE = ? where CODE_USINE in ") + U.liste +
                            QStringLiteral(" and CODE_FORMULE_USINE = ?"),
                        QVariantList{Lie(p.nouveau)} + U.codes +
                            QVariantList{Lie(Texte(R.value(QStringLiteral("CODE_FORMULE_USINE"))))});
}

// One direct update per pair, without a mark: with 10 to 20 followed by 20 to 30, a row at 10 ends
// at 30.
void Passe_orben(const platform::Connexion_ptr& base, const std::vector<Paire_codes>& paires,
                 const Usines_recodification& U, const Progression& progression) {
    progression(QStringLiteral("Conversion des spec ORBEN en cours..."));
    for (const QString& T : {t::form_suppl, t::form_suppl_arch})
        for (const Paire_codes& p : paires) {
            // The reader keeps equal pairs for this kind of file, so they are dropped here; they
            // would change nothing.
            if (p.nouveau == p.ancien) continue;
            Execute(base,
                    QStringLiteral("Update ") + T +
                        QStringLiteral(" set CODE_ORBEN_BASE = ? where CODE_ORBEN_BASE = ? and CODE_USINE in ") +
                        U.liste,
                    QVariantList{Lie(p.nouveau), Lie(p.ancien)} + U.codes);
        }
}

}  // namespace

// The last name is returned after the switch, so a new enumerator without its own case would get
// Corresp_ORB.txt.
QString Nom_fichier_recodification(Fichier_recodification fichier) {
    switch (fichier) {
        case Fichier_recodification::Spec: return QStringLiteral("Corresp.txt");
        case Fichier_recodification::Mp: return QStringLiteral("Corresp_MP.txt");
        case Fichier_recodification::Gescom: return QStringLiteral("Corresp_GE.txt");
        case Fichier_recodification::Usine: return QStringLiteral("Corresp_US.txt");
        case Fichier_recodification::Orben: break;
    }
    return QStringLiteral("Corresp_ORB.txt");
}

// The order has an effect: the Spec and Orben files both write CODE_ORBEN_BASE, so the Orben pairs
// apply to what the Spec pairs left. The list is built once and the reference stays valid for the
// whole run.
const std::vector<Fichier_recodification>& Fichiers_recodification() {
    static const std::vector<Fichier_recodification> f = {Fichier_recodification::Spec, Fichier_recodification::Mp,
                                                          Fichier_recodification::Gescom, Fichier_recodification::Usine,
                                                          Fichier_recodification::Orben};
    return f;
}

QString Dossier_recodification(const QString& repertoire_ini) {
    // A prefix test without regard to case: c:\develop\bin is caught, and so is any folder whose
    // name merely begins that way.
    if (repertoire_ini.toUpper().startsWith(QLatin1String("C:\\DEVELOP")))
        return QStringLiteral("C:\\PROGRAM FILES\\PIRANDEL\\");
    return platform::Avec_separateur_final(repertoire_ini);
}

QString Chemin_recodification(const QString& dossier, Fichier_recodification fichier) {
    return platform::Chemin_sans_casse(dossier, Nom_fichier_recodification(fichier));
}

bool Recodification_possible(const QString& dossier) {
    // The factory-code file is passed over for this question only; Recodifie applies it like the
    // others once a run is under way.
    for (Fichier_recodification f : Fichiers_recodification())
        if (f != Fichier_recodification::Usine && QFile::exists(Chemin_recodification(dossier, f))) return true;
    return false;
}

Usines_recodification Liste_usines_recodification(const QString& codes) {
    const QStringList parties = codes.split(QLatin1Char(','));
    Usines_recodification U;
    // Splitting gives at least one part even for an empty text, so the list always has a
    // placeholder and stays valid SQL. Parts after the first lose the spaces around them; the
    // first is bound as typed.
    for (int i = 0; i < parties.size(); ++i) {
        U.liste += i == 0 ? QStringLiteral("(?") : QStringLiteral(",?");
        U.codes << Lie(i == 0 ? parties[0] : parties[i].trimmed());
    }
    U.liste += QLatin1Char(')');
    return U;
}

std::optional<std::vector<Paire_codes>> Lit_fichier_recodification(const QString& chemin,
                                                                   Fichier_recodification fichier, QString& erreur) {
    const auto lignes = platform::Lit_lignes_windows(chemin);
    if (!lignes) {
        erreur = QStringLiteral("Impossible de travailler avec ce fichier actuellement !");
        return std::nullopt;
    }
    std::vector<Paire_codes> paires;
    // Starts at 1: the first line is passed over whatever it holds. A file with nothing after it
    // gives an empty list, not an error.
    for (int i = 1; i < lignes->size(); ++i) {
        const QString& ligne = (*lignes)[i];
        // An empty line has no tab either. One such line refuses the whole file, including the
        // pairs already collected, so nothing of it reaches the tables.
        if (!ligne.contains(QLatin1Char('\t'))) {
            erreur = QStringLiteral("Fichier incorrect !");
            return std::nullopt;
        }
        const QStringList champs = ligne.split(QLatin1Char('\t'));
        // Old code first, new code second; further columns are ignored. The tab checked above
        // guarantees that the second field exists, though it may be empty.
        const Paire_codes p{champs[0], champs[1]};
        // Inside this switch, continue moves on to the next line of the file and so drops the
        // pair, while break keeps it. The test on Z is for the capital letter only.
        switch (fichier) {
            case Fichier_recodification::Spec:
            case Fichier_recodification::Mp:
                if (p.nouveau == p.ancien) continue;
                break;
            case Fichier_recodification::Gescom:
            case Fichier_recodification::Usine:
                if (p.nouveau.startsWith(QLatin1Char('Z'))) continue;
                break;
            case Fichier_recodification::Orben: break;
        }
        paires.push_back(p);
    }
    return paires;
}

void Applique_recodification(platform::Connexion_ptr base, Fichier_recodification fichier,
                             const std::vector<Paire_codes>& paires, const Usines_recodification& usines,
                             const Progression& progression) {
    // Calling an empty std::function throws, so a caller who gives no progression gets one that
    // does nothing, and the passes can call it without a test.
    const Progression rien = [](const QString&) {};
    const Progression& suivi = progression ? progression : rien;
    // Opened before the first statement of the pass, so that an exception leaving the switch
    // undoes everything the pass wrote.
    platform::Transaction transaction(*base);
    switch (fichier) {
        case Fichier_recodification::Spec: Passes_spec(base, paires, usines, suivi); break;
        case Fichier_recodification::Mp: Passes_mp(base, paires, usines, suivi); break;
        case Fichier_recodification::Gescom: Passe_gescom(base, paires, usines, suivi); break;
        case Fichier_recodification::Usine: Passe_usine(base, paires, usines, suivi); break;
        case Fichier_recodification::Orben: Passe_orben(base, paires, usines, suivi); break;
    }
    // Reached only when the whole pass has gone through.
    transaction.Valide();
}

QString Recodifie(platform::Connexion_ptr base, const QString& dossier, const QString& codes_usines,
                  const Progression& progression) {
    const Usines_recodification L = Liste_usines_recodification(codes_usines);
    // Each file is committed before the next is read. If Corresp_GE.txt is refused, the changes
    // from Corresp.txt and Corresp_MP.txt remain and the files after it are not read.
    for (Fichier_recodification f : Fichiers_recodification()) {
        const QString chemin = Chemin_recodification(dossier, f);
        if (!QFile::exists(chemin)) continue;
        QString erreur;
        const auto paires = Lit_fichier_recodification(chemin, f, erreur);
        if (!paires) return erreur;
        // Only database errors become a message; any other exception goes through to the caller.
        try {
            Applique_recodification(base, f, *paires, L, progression);
        } catch (const platform::Erreur_base& e) {
            return QStringLiteral("La recodification du fichier ") + Nom_fichier_recodification(f) +
                   QStringLiteral(" a échoué, aucun de ses changements n'a été enregistré : ") + e.description;
        }
    }
    // Also the answer when the folder holds none of the files.
    return QString();
}

int Rattrapage_codes_orben(platform::Connexion_ptr base, const QString& proprietaire) {
    // The lookup reads the formulation schema through OraDatabaseOrig with the current factory's
    // owner: both point at the window's base for the time of the catch-up.
    struct Base_pretee {
        // The members take the current values when the object is created, so it must be declared
        // before the two assignments below. The destructor puts them back on every way out, an
        // exception from a query included.
        platform::Connexion_ptr avant_base = foundation::OraDatabaseOrig;
        QString avant_proprietaire = factories::usine.UID_ORIGINE;
        ~Base_pretee() {
            foundation::OraDatabaseOrig = avant_base;
            factories::usine.UID_ORIGINE = avant_proprietaire;
        }
    } pret;
    foundation::OraDatabaseOrig = base;
    factories::usine.UID_ORIGINE = proprietaire;
    int changees = 0;
    for (const QVariantMap& R : Lignes(base, QStringLiteral("Select * from ") + t::form_suppl_arch)) {
        const QString usine_R = Texte(R.value(QStringLiteral("CODE_USINE")));
        const QString code_base = Texte(R.value(QStringLiteral("CODE_USINE_BASE")));
        const QString numero = Renvoie_formule_par_code_usine(code_base, false, 0, usine_R);
        // An unchanged number is skipped too, so it is neither written nor counted.
        if (numero.isEmpty() || numero == Texte(R.value(QStringLiteral("CODE_ORBEN_BASE")))) continue;
        // The update covers all the rows with this factory and base code, but the rows were read
        // beforehand. Three outdated rows sharing both codes therefore cause three updates and add
        // three to the count, which still matches the rows changed.
        Execute(base,
                QStringLiteral("Update ") + t::form_suppl_arch +
                    QStringLiteral(" set CODE_ORBEN_BASE = ? where CODE_USINE = ? and CODE_USINE_BASE = ?"),
                {Lie(numero), Lie(usine_R), Lie(code_base)});
        ++changees;
    }
    return changees;
}

}  // namespace formula
