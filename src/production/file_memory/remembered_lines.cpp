/*
 * Remembers, in the own database, which lines of a factory's files were posted, held back or
 * claimed, with a row for each file and the dates at which workstations first saw a content. A
 * retrieval reads these rows, claims its lines with Prend, then turns the claims into posted or
 * held lines, while Termine writes down the rest of what was read. Nothing is locked between
 * reading and writing: a claimed or held line is changed by its full key, its state and the GROUPE
 * mark it was last seen under, so a row another retrieval took meanwhile no longer matches.
 * Several writes that belong together share a transaction, and lines newly inserted are checked
 * again after the commit against files archived since.
 */
#include "production/file_memory/remembered_lines.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <algorithm>
#include <set>
#include <tuple>

#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/own_database/own_schema.h"
#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/database/transaction.h"
#include "platform/system/clock.h"
#include "platform/system/file_identity.h"
#include "platform/system/program_state.h"

namespace production {

using foundation::Texte_de_cle;
using foundation::Texte_lie;
using foundation::Texte_lu_de_cle;

namespace {

// One set of tables serves several factories: rows carry CODE_USINE, and the statements below
// filter on it before anything else.
const QString table_lignes = QStringLiteral("LIGNES_RECUP_USINE");
const QString table_fichiers = QStringLiteral("FICHIERS_RECUP_USINE");
const QString table_suivi = QStringLiteral("SUIVI_RECUP_USINE");
const QString table_vues = QStringLiteral("VUES_RECUP_USINE");
// Seven placeholders, bound in the order in which Cle lists its values; change one and the other
// must follow. In an update the values set come before Cle, and those of a condition added behind,
// such as GROUPE, come after it.
const QString de_la_ligne = QStringLiteral(
    " where CODE_USINE = ? and NOM_FICHIER = ? and CODE = ? and FORMULE = ? and VERSION = ? and JOUR = ? and RANG = ?");


// A line's identity as the table keeps it (Texte_de_cle): a data source's collation would take
// FABR01.DAT and fabr01.dat, or fields that differ by a trailing blank, for one line.
QVariantList Cle(const Ligne_de_fichier& l) {
    // The same seven values open the column list of the insert in Insere. The texts are written in
    // their key form here, so a name or a code read back has to go through Texte_lu_de_cle before
    // it is compared with one from a file.
    return {factories::CODE_USINE,
            Texte_lie(Texte_de_cle(l.fichier)),
            Texte_lie(Texte_de_cle(l.code)),
            Texte_lie(Texte_de_cle(l.formule)),
            l.version,
            l.jour,
            l.rang};
}

// A file's row.
QVariantList Cle_fichier(const QString& nom) { return {factories::CODE_USINE, Texte_lie(Texte_de_cle(nom))}; }

// Whether no line is remembered under the file's row `cle` (Cle_fichier).
bool Sans_lignes(platform::Connexion& base, const QVariantList& cle) {
    // Archived names are other names: lines kept under the file's name followed by a slash and a
    // mark are not counted here.
    auto r = base.Requete(QStringLiteral("Select count(*) from ") + table_lignes +
                              QStringLiteral(" where CODE_USINE = ? and NOM_FICHIER = ?"),
                          cle);
    // A result without a row is taken as a count of zero.
    return r->Fin() || r->Valeur(0).toLongLong() == 0;
}

// The rows of the factory written before names and fields were kept so, written so now, in one
// transaction: each found again by its exact key as it was read.
void Met_cles_en_forme(platform::Connexion& base) {
    // The key holds the texts exactly as the table has them now, to find the row again; the list
    // holds the same texts, to be rewritten.
    struct Ancienne {
        QVariantList cle;
        QStringList textes;
    };
    // Rows are gathered first and rewritten later, so that no update changes a name or a code
    // while a query is still walking through those same columns.
    std::vector<Ancienne> lignes, fichiers;
    {
        auto r = base.Requete(QStringLiteral("Select NOM_FICHIER, CODE, FORMULE, VERSION, JOUR, RANG from ") +
                                  table_lignes + QStringLiteral(" where CODE_USINE = ?"),
                              {factories::CODE_USINE});
        for (; !r->Fin(); r->Suivant()) {
            const QStringList textes{r->Valeur(0).toString(), r->Valeur(1).toString(), r->Valeur(2).toString()};
            // A row is passed over when its three texts all have the key form; a single one that
            // lacks it has the three rewritten together.
            if (std::all_of(textes.begin(), textes.end(), foundation::Forme_de_cle)) continue;
            // Bound without Texte_de_cle on purpose: the where clause must meet the old text, and
            // the new form would find nothing.
            lignes.push_back({{factories::CODE_USINE, Texte_lie(textes[0]), Texte_lie(textes[1]), Texte_lie(textes[2]),
                               r->Valeur(3), r->Valeur(4), r->Valeur(5)},
                              textes});
        }
    }
    {
        auto r = base.Requete(
            QStringLiteral("Select NOM_FICHIER from ") + table_fichiers + QStringLiteral(" where CODE_USINE = ?"),
            {factories::CODE_USINE});
        for (; !r->Fin(); r->Suivant()) {
            const QString nom = r->Valeur(0).toString();
            // A file's row has its name as only text, so the list has one element, read again as
            // textes[0] below.
            if (!foundation::Forme_de_cle(nom)) fichiers.push_back({{factories::CODE_USINE, Texte_lie(nom)}, {nom}});
        }
    }
    // The usual case once a base has been through this: no transaction is opened for nothing.
    if (lignes.empty() && fichiers.empty()) return;
    platform::Transaction transaction(base);
    for (const Ancienne& a : lignes) {
        // Three new texts, then the seven values of the old key: ten values for ten placeholders,
        // in that order.
        QVariantList valeurs;
        for (const QString& t : a.textes) valeurs << Texte_lie(Texte_de_cle(t));
        base.Execute_une_ligne(QStringLiteral("Update ") + table_lignes +
                                   QStringLiteral(" set NOM_FICHIER = ?, CODE = ?, FORMULE = ?") + de_la_ligne,
                               valeurs + a.cle);
    }
    for (const Ancienne& a : fichiers)
        base.Execute_une_ligne(QStringLiteral("Update ") + table_fichiers +
                                   QStringLiteral(" set NOM_FICHIER = ? where CODE_USINE = ? and NOM_FICHIER = ?"),
                               QVariantList{Texte_lie(Texte_de_cle(a.textes[0]))} + a.cle);
    // Reached when each update has gone through. An exception before it leaves the rows in their
    // old form, and the constructor does not note the base as prepared.
    transaction.Valide();
}

QString Lettre(Etat_ligne etat) {
    switch (etat) {
        case Etat_ligne::En_cours: return QStringLiteral("E");
        case Etat_ligne::Integree: return QStringLiteral("I");
        case Etat_ligne::Retenue: break;
    }
    return QStringLiteral("R");
}

// Why a held line waits for the user, as the table keeps it; a line that does not is Null.
QVariant Lettre_doute(Doute doute) {
    // Lot_deja_integre has no letter: it is written as Null like Aucun, and so does not survive a
    // trip through the table.
    switch (doute) {
        case Doute::Copie: return QStringLiteral("C");
        case Doute::Ligne_changee: return QStringLiteral("M");
        case Doute::Aucun:
        case Doute::Lot_deja_integre: break;
    }
    // A null that still has the type of a string, so the parameter is bound as an absent text and
    // not as a value without a type.
    return QVariant(QMetaType(QMetaType::QString));
}
// The way back from Lettre_doute. Null reads as an empty text, which gives Aucun, as does a letter
// not known here; the trim removes the padding a fixed-width column may add.
Doute Doute_lu(const QVariant& v) {
    const QString lettre = v.toString().trimmed();
    return lettre == QLatin1String("C")   ? Doute::Copie
           : lettre == QLatin1String("M") ? Doute::Ligne_changee
                                          : Doute::Aucun;
}
// An empty text is stored as Null, so a line without content or reason has nothing in the column
// that an equality could match.
QVariant Texte_ou_nul(const QString& t) {
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(Texte_lie(t));
}

// A line into the base, in that state, under that mark; False when a line of that identity is
// there already (another retrieval noted it).
bool Insere(platform::Connexion& base, const Ligne_de_fichier& l, Etat_ligne etat, const QString& groupe, double tonnes,
            double tonnes_lues) {
    // The insert comes first and the question after. Counting first would let two retrievals both
    // find the place free and both believe they had the line; here the key of the table decides
    // between them.
    try {
        // Cle gives the first seven values and ten more follow, for seventeen columns. TONNES is
        // the weight to post, TONNES_LUES the weight the file shows; doubt and reason are written
        // for a held line and left Null in the other states.
        base.Execute_une_ligne(
            QStringLiteral("Insert into ") + table_lignes +
                QStringLiteral(" (CODE_USINE,NOM_FICHIER,CODE,FORMULE,VERSION,JOUR,RANG,ETAT,GROUPE,TONNES,"
                               "TONNES_LUES,NO_LIGNE,DATE_ETAT,CONTENU,DOUTE,RAISON,GABARIT) values "
                               "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            Cle(l) << Lettre(etat) << Texte_lie(groupe) << tonnes << tonnes_lues << l.numero << platform::Maintenant()
                   << Texte_ou_nul(QString::fromLatin1(l.contenu))
                   << (etat == Etat_ligne::Retenue ? Lettre_doute(l.doute) : Lettre_doute(Doute::Aucun))
                   << (etat == Etat_ligne::Retenue ? Texte_ou_nul(l.raison) : Texte_ou_nul(QString()))
                   << Texte_ou_nul(QString::fromLatin1(l.gabarit)));
        return true;
    } catch (const platform::Erreur_base&) {
        // The identity taken, or the base refusing: only the first leaves the line to its owner.
        auto r = base.Requete(QStringLiteral("Select count(*) from ") + table_lignes + de_la_ligne, Cle(l));
        // The row exists, so the insert failed on its key and the caller is told that the line is
        // someone else's. With no such row the failure has another cause, such as a lost
        // connection, and goes on up.
        if (!r->Fin() && r->Valeur(0).toLongLong() > 0) return false;
        throw;
    }
}

}  // namespace


// A random 64-bit number in base 16, up to sixteen digits since leading zeros are not written. Its
// letters are lower-case a to f, so a mark never begins with the capital R or P that archive names
// put before it.
QString Nouveau_groupe() { return QString::number(QRandomGenerator::global()->generate64(), 16); }

// The letters o, p and i are no hexadecimal digits, so this mark cannot be equal to one drawn by
// Nouveau_groupe. Deplace relies on it to delete a copy and no line of a retrieval.
QString Marque_copie() { return QStringLiteral("copie"); }

// Reads the letter that Ferme puts after the slash: FABR01.DAT/R5c1e gives true, FABR01.DAT/5c1e
// false.
bool Retire_par_le_programme(const QString& archive) {
    const qsizetype barre = archive.indexOf(QLatin1Char('/'));
    // The test of the slash matters: without one indexOf gives -1, mid would start at 0, and a
    // file still in use called RECAP.DAT would pass for an archive.
    return barre >= 0 && archive.mid(barre + 1).startsWith(QLatin1Char('R'));
}

// The same reading for the letter P, which the grouped Renomme writes for the names in `a_dire`
// and Dit takes away again.
bool Parti_a_dire(const QString& archive) {
    const qsizetype barre = archive.indexOf(QLatin1Char('/'));
    return barre >= 0 && archive.mid(barre + 1).startsWith(QLatin1Char('P'));
}


QByteArray Chaine_suivante(const QByteArray& chaine, const QString& ligne) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(chaine);
    // The separator fixes where the previous digest ends and the line begins, so that moving
    // characters from one to the other cannot give the same input.
    h.addData(QByteArrayView("\n"));
    h.addData(ligne.toUtf8());
    return h.result().toHex();
}

// The text is taken as it comes, with no trim: two lines that differ by one blank have two
// contents, and the matching by content treats them as different lines.
QByteArray Contenu_ligne(const QString& texte) { return platform::Empreinte_sha256(texte.toUtf8()); }

// The slash belongs to the prefix: for FABR01.DAT it leaves out the row of the file itself, and
// the archives of a file named FABR01.DAT2. The sort gives a stable order but not the order in
// time, the marks being random.
QStringList Archives_du_nom(const std::vector<Fichier_memorise>& fichiers, const QString& nom) {
    QStringList archives;
    for (const Fichier_memorise& f : fichiers)
        if (f.nom.startsWith(nom + QLatin1Char('/'))) archives << f.nom;
    archives.sort();
    return archives;
}

namespace {

// The own databases (and factories) whose rows were put in their key form in this session: a
// retrieval opens the memory several times, and the rows of a year of lines are not read again each
// time to find none written in an old form (this program writes them in their key form only).
std::set<QString> preparees;
// Once the set is emptied, the next Registre_fichiers goes through the indexes and the key forms
// again for its base.
const platform::Reinitialisation oubli_preparees([] { preparees.clear(); });

}  // namespace

// Tables are prepared at each construction, indexes and key forms once for each base and factory.
// The table of the memory's own mark is left to Marque, which prepares it when asked.
Registre_fichiers::Registre_fichiers() : base(foundation::Base_usines_active()) {
    // What tells files and lines apart beyond their names came after the tables; names and fields
    // kept as Texte_de_cle writes them are longer than they were.
    foundation::Prepare_table_propre(base, table_fichiers);
    foundation::Prepare_table_propre(base, table_lignes);
    foundation::Prepare_table_propre(base, table_vues);
    // The factory's code is part of the key: two factories in the same base each have their own
    // rows to put in form, and one being done says nothing of the other.
    const QString cle = base.Description() + QLatin1Char('\n') + QString::number(factories::CODE_USINE);
    if (preparees.count(cle)) return;
    // The lines that wait (held, being posted) are looked for at every retrieval among a year of
    // lines posted, and the lines of a content at every retrieval that finds new lines: by indexes,
    // not by reading them all. A data source that takes no such statement only reads them all.
    for (const char* colonne : {"ETAT", "CONTENU"}) {
        // An index only makes the reading faster, so a refusal is written in the journal and the
        // loop goes on with the next one. The names come out as LIGNES_RECUP_USINE_ETAT and
        // LIGNES_RECUP_USINE_CONTENU.
        try {
            base.Execute_sans_compte(QStringLiteral("Create index if not exists ") + table_lignes + QLatin1Char('_') +
                                     QLatin1String(colonne) + QStringLiteral(" on ") + table_lignes +
                                     QStringLiteral(" (CODE_USINE, ") + QLatin1String(colonne) + QLatin1Char(')'));
        } catch (const platform::Erreur_base& e) {
            foundation::Journalise_erreur(e);
        }
    }
    // Before any search by key: Cle binds names and codes in their key form, and a row still in
    // the old form would not be found, its line then passing for a new one.
    Met_cles_en_forme(base);
    // Noted last, so that an exception in the step before has the next construction try again.
    preparees.insert(cle);
}

// Gives the mark that identifies this memory for the factory, creating it at the first call. Calls
// after that, from whichever workstation, read the same one.
QString Registre_fichiers::Marque() {
    foundation::Prepare_table_propre(base, table_suivi);
    // An empty text stands for no mark, whether there is no row or an empty column.
    const auto lue = [&]() -> QString {
        auto r =
            base.Requete(QStringLiteral("Select MARQUE from ") + table_suivi + QStringLiteral(" where CODE_USINE = ?"),
                         {factories::CODE_USINE});
        return r->Fin() ? QString() : r->Valeur(0).toString().trimmed();
    };
    if (QString marque = lue(); !marque.isEmpty()) return marque;
    // Two draws side by side, up to 32 hexadecimal digits: this mark has to differ from those of
    // other databases, not merely from those of other retrievals.
    const QString marque = Nouveau_groupe() + Nouveau_groupe();
    // Two workstations may both have read no mark. One insert succeeds; the other fails, reads
    // again and returns the mark of the first, so both end with the same value.
    try {
        base.Execute_une_ligne(QStringLiteral("Insert into ") + table_suivi +
                                   QStringLiteral(" (CODE_USINE,MARQUE,DATE_CREATION) values (?,?,?)"),
                               {factories::CODE_USINE, marque, platform::Maintenant()});
    } catch (const platform::Erreur_base&) {
        // Another workstation of this base made it meanwhile: its mark is this memory's.
        if (QString autre = lue(); !autre.isEmpty()) return autre;
        // Still no mark to read: the insert failed for a reason other than a race.
        throw;
    }
    return marque;
}

// The whole memory of the factory, lines of archived files included, in no set order.
std::vector<Ligne_memorisee> Registre_fichiers::Lignes() { return Lit_lignes(QString(), {}); }

std::vector<Ligne_memorisee> Registre_fichiers::Lignes_a_revoir() {
    // Its two states by name, which the index of the states finds at once.
    return Lit_lignes(QStringLiteral(" and ETAT in ('E', 'R')"), {});
}

// Equality on the name, so lines filed under one of its archives are not among them; those are
// asked for by the archive's full name.
std::vector<Ligne_memorisee> Registre_fichiers::Lignes_du_fichier(const QString& nom) {
    return Lit_lignes(QStringLiteral(" and NOM_FICHIER = ?"), {Texte_lie(Texte_de_cle(nom))});
}

// The day is filtered by the database and the names here, on their decoded form. An empty set of
// names gives no line.
std::vector<Ligne_memorisee> Registre_fichiers::Lignes_du_jour(const std::set<QString>& noms, int32_t jour) {
    std::vector<Ligne_memorisee> lignes = Lit_lignes(QStringLiteral(" and JOUR = ?"), {jour});
    std::erase_if(lignes, [&](const Ligne_memorisee& m) { return !noms.count(m.ligne.fichier); });
    return lignes;
}

// One entry for each row found: a file holding the same content twice appears twice under it, and
// a content nobody has is absent. A content given twice may fall in two statements and double its
// entries, so callers who count should pass each once.
std::multimap<QByteArray, QString> Registre_fichiers::Fichiers_des_contenus(const std::vector<QByteArray>& contenus) {
    std::multimap<QByteArray, QString> fichiers;
    // A few hundred contents a statement: one pass over the factory's lines for each.
    constexpr size_t par_requete = 400;
    // With 1000 contents the slices are 0 to 400, 400 to 800 and 800 to 1000, hence three
    // statements. An empty list runs none, which also avoids an empty "in ()".
    for (size_t debut = 0; debut < contenus.size(); debut += par_requete) {
        const size_t fin = std::min(contenus.size(), debut + par_requete);
        QVariantList valeurs{factories::CODE_USINE};
        // Builds "?,?,?" with one mark for each value appended, the first of the slice without a
        // comma; the factory's code, bound ahead, has its own placeholder.
        QString marques;
        for (size_t k = debut; k < fin; ++k) {
            valeurs << QString::fromLatin1(contenus[k]);
            marques += k == debut ? QStringLiteral("?") : QStringLiteral(",?");
        }
        auto r = base.Requete(QStringLiteral("Select NOM_FICHIER, CONTENU from ") + table_lignes +
                                  QStringLiteral(" where CODE_USINE = ? and CONTENU in (") + marques + QLatin1Char(')'),
                              valeurs);
        for (; !r->Fin(); r->Suivant())
            fichiers.emplace(r->Valeur(1).toString().trimmed().toLatin1(), Texte_lu_de_cle(r->Valeur(0).toString()));
    }
    return fichiers;
}

// The one reader of the table of lines behind the public methods that return them. `condition` is
// added after the factory's test, so it must begin with " and", and `valeurs` follow its
// placeholders in order. There is no order by: whoever depends on the file's order sorts by line
// number, as Rapproche does.
std::vector<Ligne_memorisee> Registre_fichiers::Lit_lignes(const QString& condition, const QVariantList& valeurs) {
    std::vector<Ligne_memorisee> lues;
    auto r = base.Requete(QStringLiteral("Select NOM_FICHIER, CODE, FORMULE, VERSION, JOUR, RANG, ETAT, GROUPE, "
                                         "TONNES, TONNES_LUES, NO_LIGNE, CONTENU, DOUTE, RAISON, GABARIT from ") +
                              table_lignes + QStringLiteral(" where CODE_USINE = ?") + condition,
                          QVariantList{factories::CODE_USINE} + valeurs);
    // Columns are read by position: a column added to the select must go at its end, or the
    // numbers below have to move with it.
    for (; !r->Fin(); r->Suivant()) {
        Ligne_memorisee m;
        m.ligne.fichier = Texte_lu_de_cle(r->Valeur(0).toString());
        m.ligne.code = Texte_lu_de_cle(r->Valeur(1).toString());
        m.ligne.formule = Texte_lu_de_cle(r->Valeur(2).toString());
        m.ligne.version = int32_t(r->Valeur(3).toLongLong());
        m.ligne.jour = int32_t(r->Valeur(4).toLongLong());
        m.ligne.rang = int32_t(r->Valeur(5).toLongLong());
        const QString etat = r->Valeur(6).toString().trimmed();
        m.etat = etat == QLatin1String("I")   ? Etat_ligne::Integree
                 : etat == QLatin1String("E") ? Etat_ligne::En_cours
                                              : Etat_ligne::Retenue;
        // The mark read here goes back into the where clause of a later update; a padding blank
        // left on it would make that update miss its row.
        m.ligne.groupe = r->Valeur(7).toString().trimmed();
        m.ligne.tonnes = r->Valeur(8).toDouble();
        m.tonnes_lues = r->Valeur(9).toDouble();
        m.ligne.numero = int32_t(r->Valeur(10).toLongLong());
        m.ligne.contenu = r->Valeur(11).toString().trimmed().toLatin1();
        m.ligne.gabarit = r->Valeur(14).toString().trimmed().toLatin1();
        // A doubt has a meaning for a held line only. Its reason is brought back with a doubt the
        // table has a letter for, and otherwise stays empty.
        if (m.etat == Etat_ligne::Retenue) {
            m.ligne.doute = Doute_lu(r->Valeur(12));
            if (m.ligne.doute != Doute::Aucun) m.ligne.raison = r->Valeur(13).toString();
        }
        lues.push_back(std::move(m));
    }
    return lues;
}

// Returns the rows of archived files too, recognised by the slash in their name; Archives_du_nom
// picks them out of this list.
std::vector<Fichier_memorise> Registre_fichiers::Fichiers() {
    std::vector<Fichier_memorise> lus;
    auto r = base.Requete(
        QStringLiteral(
            "Select NOM_FICHIER, TAILLE, EMPREINTE, DATE_FICHIER, DATE_LECTURE, "
            "TAILLE_TOTALE, EMPREINTE_TOTALE, IDENTITE, NB_LIGNES, CHAINE, COMPLET, JOUR, NOM_PRECEDENT from ") +
            table_fichiers + QStringLiteral(" where CODE_USINE = ?"),
        {factories::CODE_USINE});
    for (; !r->Fin(); r->Suivant()) {
        Fichier_memorise f;
        f.nom = Texte_lu_de_cle(r->Valeur(0).toString());
        // Sizes travel as double, which holds whole numbers exactly up to 2 to the power 53, far
        // beyond the size of such a file.
        f.taille = qint64(r->Valeur(1).toDouble());
        f.empreinte = r->Valeur(2).toString().trimmed().toLatin1();
        f.date_fichier = r->Valeur(3).toDateTime();
        f.date_lecture = r->Valeur(4).toDateTime();
        // Null here marks a row written before the whole file was kept. Its other whole-file
        // fields are then left at their defaults, and Termine recognises such a row by a negative
        // total size.
        if (!r->Valeur(5).isNull()) {
            f.taille_totale = qint64(r->Valeur(5).toDouble());
            f.empreinte_totale = r->Valeur(6).toString().trimmed().toLatin1();
            f.identite = r->Valeur(7).toString().trimmed();
            // -1 says that the lines were not counted, which differs from a file counted with 0
            // lines; Termine writes a negative count back as Null.
            f.nb_lignes = r->Valeur(8).isNull() ? -1 : int32_t(r->Valeur(8).toLongLong());
            f.chaine = r->Valeur(9).toString().trimmed().toLatin1();
            f.complet = r->Valeur(10).toLongLong() == 1;
        }
        // Day 0 stands for no day in memory and is Null in the table.
        f.jour = r->Valeur(11).isNull() ? 0 : int32_t(r->Valeur(11).toLongLong());
        if (!r->Valeur(12).isNull()) f.precedent = Texte_lu_de_cle(r->Valeur(12).toString());
        lus.push_back(std::move(f));
    }
    return lus;
}

// Looks for the date at which this workstation first saw a content. Failing that, it gives `avant`
// if no workstation of the factory has seen it, and an invalid date if one has. Nothing is written
// here: Note_vues records the dates when the reading ends.
QDateTime Registre_fichiers::Premiere_vue(const QString& poste, const QByteArray& empreinte, const QDateTime& avant) {
    {
        auto r = base.Requete(QStringLiteral("Select DATE_VUE from ") + table_vues +
                                  QStringLiteral(" where CODE_USINE = ? and POSTE = ? and EMPREINTE = ?"),
                              {factories::CODE_USINE, Texte_lie(Texte_de_cle(poste)), QString::fromLatin1(empreinte)});
        if (!r->Fin()) return r->Valeur(0).toDateTime();
    }
    // With no earlier date to offer the answer is invalid whatever the others saw, so the second
    // query is spared.
    if (!avant.isValid()) return {};
    auto r = base.Requete(QStringLiteral("Select count(*) from ") + table_vues +
                              QStringLiteral(" where CODE_USINE = ? and EMPREINTE = ?"),
                          {factories::CODE_USINE, QString::fromLatin1(empreinte)});
    // Suppose `avant` is Monday: with no row for the content the answer is Monday, while a row
    // from another workstation makes it invalid, since Monday can no longer be vouched for.
    return !r->Fin() && r->Valeur(0).toLongLong() > 0 ? QDateTime() : avant;
}

// Claims lines for the run `groupe` before they are posted, unit by unit: a unit is taken whole or
// not at all, and one refused does not stop the others. The answer has one value for each unit, in
// their order, and only units answered true may be posted.
std::vector<bool> Registre_fichiers::Prend(const std::vector<std::vector<Ligne_de_fichier>>& unites,
                                           const QString& groupe, const std::vector<double>& facteurs) {
    std::vector<bool> prises(unites.size(), false);
    // Optional so that it can be ended by hand: Reprend_archivees opens a transaction of its own
    // further down.
    std::optional<platform::Transaction> transaction(base);
    for (size_t u = 0; u < unites.size(); ++u) {
        // A unit without a factor counts as 1. With 10 tonnes read and a factor of 0.5, TONNES
        // receives 5 and TONNES_LUES keeps 10, so the next reading is still compared with what the
        // file shows.
        const double facteur = u < facteurs.size() ? facteurs[u] : 1.0;
        // A savepoint for each unit: if its third line is refused, the claims on its first two are
        // undone and the units before it are kept.
        platform::Point_de_sauvegarde point(base);
        bool toutes = true;
        for (const Ligne_de_fichier& l : unites[u]) {
            // A line without a mark has no row yet and is inserted; a line with one was read from
            // the table and its row is updated.
            if (l.groupe.isEmpty()) {
                toutes = Insere(base, l, Etat_ligne::En_cours, groupe, l.tonnes * facteur, l.tonnes);
            } else {
                // Only from the state and mark it was read with: a line another retrieval took
                // meanwhile has another mark.
                // Its content and line number as read now (a held line corrected in its file); what
                // it waited for is decided.
                toutes = base.Execute(QStringLiteral("Update ") + table_lignes +
                                          QStringLiteral(" set ETAT = 'E', GROUPE = ?, TONNES = ?, DATE_ETAT = ?, "
                                                         "TONNES_LUES = ?, NO_LIGNE = ?, CONTENU = ?, GABARIT = ?, "
                                                         "DOUTE = Null, RAISON = Null") +
                                          de_la_ligne + QStringLiteral(" and GROUPE = ? and ETAT <> 'I'"),
                                      QVariantList{groupe, l.tonnes * facteur, platform::Maintenant(), l.tonnes,
                                                   l.numero, Texte_ou_nul(QString::fromLatin1(l.contenu)),
                                                   Texte_ou_nul(QString::fromLatin1(l.gabarit))} +
                                              Cle(l)
                                          << Texte_lie(l.groupe)) == 1;
            }
            // One refusal settles the unit, and claiming its remaining lines would be undone
            // anyway.
            if (!toutes) break;
        }
        if (toutes) point.Valide();
        prises[u] = toutes;
    }
    // Committed before the files are looked at, so that other retrievals see these claims from now
    // on.
    transaction->Valide();
    transaction.reset();
    // Checked once the claims are committed: whatever archived a file before them is seen.
    std::vector<std::vector<Notee>> notees(unites.size());
    for (size_t u = 0; u < unites.size(); ++u)
        if (prises[u])
            for (const Ligne_de_fichier& l : unites[u]) notees[u].push_back({l, groupe, l.groupe});
    // The old mark given with each line tells this check which rows were inserted just now, the
    // empty ones, and which held lines it has to put back under their former mark.
    const std::vector<bool> reprises = Reprend_archivees(notees);
    // A unit taken back counts as refused: its claims are gone from the table and it must not be
    // posted.
    for (size_t u = 0; u < unites.size(); ++u) prises[u] = prises[u] && !reprises[u];
    return prises;
}

// Brings held lines kept in memory up to date with rows that may have changed mark, line number or
// file name since. The row itself is tried first, then the same key under a later mark, then the
// same fields and content under another name. A line found nowhere is left as it was, and a later
// claim under its old mark matches no row.
void Registre_fichiers::Suit_retenues(std::vector<Ligne_de_fichier>& lignes) {
    std::set<std::tuple<QString, int32_t>> prises;  // the rows other lines of these stand for now
    for (Ligne_de_fichier& l : lignes) {
        // Without a mark the line was never noted, so there is no row to follow.
        if (l.groupe.isEmpty()) continue;
        {
            // Still there under its own mark and not posted: nothing to change.
            auto r = base.Requete(QStringLiteral("Select count(*) from ") + table_lignes + de_la_ligne +
                                      QStringLiteral(" and GROUPE = ? and ETAT <> 'I'"),
                                  Cle(l) << Texte_lie(l.groupe));
            if (!r->Fin() && r->Valeur(0).toLongLong() > 0) {
                prises.emplace(l.fichier, l.rang);
                continue;
            }
        }
        // Held still, under the mark of a later retrieval; or under another file's name, found by
        // its fields and its bytes.
        const auto suit = [&](const QString& condition, const QVariantList& valeurs) {
            // Both searches accept held rows only, since a line that was posted or is being posted
            // no longer waits for the user. The order by makes the choice the same at each call.
            auto r = base.Requete(QStringLiteral("Select NOM_FICHIER, RANG, GROUPE, NO_LIGNE from ") + table_lignes +
                                      QStringLiteral(" where CODE_USINE = ? and ETAT = 'R'") + condition +
                                      QStringLiteral(" order by NOM_FICHIER, RANG"),
                                  QVariantList{factories::CODE_USINE} + valeurs);
            for (; !r->Fin(); r->Suivant()) {
                const QString fichier = Texte_lu_de_cle(r->Valeur(0).toString());
                const auto rang = int32_t(r->Valeur(1).toLongLong());
                if (!prises.emplace(fichier, rang).second) continue;
                // The line takes over the place and mark of the row found, which is what Prend and
                // Termine put in their where clause.
                l.fichier = fichier;
                l.rang = rang;
                l.groupe = r->Valeur(2).toString().trimmed();
                l.numero = int32_t(r->Valeur(3).toLongLong());
                return true;
            }
            return false;
        };
        QVariantList cle = Cle(l);
        // The factory's code leads the key and `suit` binds it itself; left in, it would shift the
        // other values by one placeholder.
        cle.removeFirst();
        if (suit(QStringLiteral(" and NOM_FICHIER = ? and CODE = ? and FORMULE = ? and VERSION = ? and JOUR = ? and "
                                "RANG = ?"),
                 cle))
            continue;
        // Without content, the fields alone could point to another batch of the same product and
        // day in another file.
        if (l.contenu.isEmpty()) continue;
        suit(QStringLiteral(" and CODE = ? and FORMULE = ? and VERSION = ? and JOUR = ? and CONTENU = ?"),
             {Texte_lie(Texte_de_cle(l.code)), Texte_lie(Texte_de_cle(l.formule)), l.version, l.jour,
              QString::fromLatin1(l.contenu)});
    }
}

// Drops a held line when its file has another line of the same content that is posted or being
// posted, and says whether it did. With no such line it returns false and the held line stays.
bool Registre_fichiers::Oublie_pareille(const Ligne_de_fichier& ligne) {
    // Without content there is nothing to compare, and without a mark no row to delete.
    if (ligne.contenu.isEmpty() || ligne.groupe.isEmpty()) return false;
    platform::Transaction transaction(base);
    {
        // The "not (...)" part leaves out the line's own row, which would otherwise count as its
        // own double. Search and deletion share the transaction.
        auto r =
            base.Requete(QStringLiteral("Select count(*) from ") + table_lignes +
                             QStringLiteral(" where CODE_USINE = ? and NOM_FICHIER = ? and CONTENU = ? and "
                                            "ETAT in ('I', 'E') and not (CODE = ? and FORMULE = ? and "
                                            "VERSION = ? and JOUR = ? and RANG = ?)"),
                         QVariantList{factories::CODE_USINE, Texte_lie(Texte_de_cle(ligne.fichier)),
                                      QString::fromLatin1(ligne.contenu), Texte_lie(Texte_de_cle(ligne.code)),
                                      Texte_lie(Texte_de_cle(ligne.formule)), ligne.version, ligne.jour, ligne.rang});
        if (r->Fin() || r->Valeur(0).toLongLong() == 0) return false;
    }
    // Only as a held line under the mark it was read with: if another retrieval has claimed it,
    // its row is not the one to remove.
    base.Execute_une_ligne(
        QStringLiteral("Delete from ") + table_lignes + de_la_ligne + QStringLiteral(" and GROUPE = ? and ETAT = 'R'"),
        Cle(ligne) << Texte_lie(ligne.groupe));
    transaction.Valide();
    return true;
}

// Notes the run's lines as posted in a transaction of its own. Note_integrees opens none, so it
// can also serve inside a transaction already begun on this base.
void Registre_fichiers::Integrees(const QString& groupe, const std::vector<Ligne_de_fichier>& lignes) {
    platform::Transaction transaction(base);
    Note_integrees(groupe, lignes);
    transaction.Valide();
}

// Gives back the claims of lines that were not posted, all in one transaction: they become held
// lines again.
void Registre_fichiers::Relache(const QString& groupe, const std::vector<Ligne_de_fichier>& lignes) {
    platform::Transaction transaction(base);
    Note_relachees(groupe, lignes);
    transaction.Valide();
}

// Tells, unit by unit, whether the run still has its claims. The update sets E on a row that is E
// already: its value does not change, but the number of rows touched says whether key, mark and
// state still match. No transaction is opened here; it belongs to the caller.
std::vector<bool> Registre_fichiers::Confirme(const QString& groupe,
                                              const std::vector<std::vector<Ligne_de_fichier>>& unites) {
    std::vector<bool> confirmees;
    for (const std::vector<Ligne_de_fichier>& unite : unites) {
        bool toutes = true;
        // After the first line that fails, the && skips the statements for the rest of the unit. A
        // unit without lines counts as confirmed.
        for (const Ligne_de_fichier& l : unite)
            toutes =
                toutes && base.Execute(QStringLiteral("Update ") + table_lignes + QStringLiteral(" set ETAT = 'E'") +
                                           de_la_ligne + QStringLiteral(" and GROUPE = ? and ETAT = 'E'"),
                                       Cle(l) << Texte_lie(groupe)) == 1;
        confirmees.push_back(toutes);
    }
    return confirmees;
}

// TONNES is left as Prend wrote it, factor included, so the row keeps the weight that was claimed
// for posting.
void Registre_fichiers::Note_integrees(const QString& groupe, const std::vector<Ligne_de_fichier>& lignes) {
    // Each line still under this run's claim, or none is noted: a line claimed meanwhile by another
    // hand is not taken for posted by this one, and the run's lines stay held for the user.
    for (const Ligne_de_fichier& l : lignes)
        base.Execute_une_ligne(QStringLiteral("Update ") + table_lignes +
                                   QStringLiteral(" set ETAT = 'I', DATE_ETAT = ?") + de_la_ligne +
                                   QStringLiteral(" and GROUPE = ? and ETAT = 'E'"),
                               QVariantList{platform::Maintenant()} + Cle(l) << Texte_lie(groupe));
}

// TONNES returns to the weight read: a line of 10 tonnes claimed as 5 by a factor of 0.5 is held
// at 10 again. It stays under this run's mark, by which it has to be asked for next time.
void Registre_fichiers::Note_relachees(const QString& groupe, const std::vector<Ligne_de_fichier>& lignes) {
    // Each line still under this run's claim, or none is given back (as in Note_integrees).
    for (const Ligne_de_fichier& l : lignes)
        base.Execute_une_ligne(QStringLiteral("Update ") + table_lignes +
                                   QStringLiteral(" set ETAT = 'R', TONNES = ?, DATE_ETAT = ?") + de_la_ligne +
                                   QStringLiteral(" and GROUPE = ? and ETAT = 'E'"),
                               QVariantList{l.tonnes, platform::Maintenant()} + Cle(l) << Texte_lie(groupe));
}

// Writes the outcome of a reading in one transaction: lines added, lines held, posted lines seen
// again, lines forgotten, first views, then the rows of the files. That order counts, since
// whether an old file row is kept depends on the lines left by the steps before. Returns the held
// lines that are really this run's, with the mark they now have.
std::vector<Ligne_de_fichier> Registre_fichiers::Termine(const Fin_lecture& fin, const QString& groupe) {
    std::vector<Ligne_de_fichier> retenues;
    std::vector<std::vector<Notee>> inserees;  // each line new to the base, a unit of its own
    std::optional<platform::Transaction> transaction(base);
    // These lines come with their own state and mark. One whose place is taken already is passed
    // over, and the row found there stands.
    for (const Ligne_memorisee& m : fin.ajoutees)
        if (Insere(base, m.ligne, m.etat, m.ligne.groupe, m.ligne.tonnes, m.tonnes_lues))
            inserees.push_back({{m.ligne, m.ligne.groupe, QString()}});
    for (const Ligne_de_fichier& l : fin.retenues) {
        // Same choice as in Prend: no mark means a line to insert, a mark means a row to update,
        // provided it still has that mark and was not posted meanwhile.
        bool notee = false;
        if (l.groupe.isEmpty()) {
            notee = Insere(base, l, Etat_ligne::Retenue, groupe, l.tonnes, l.tonnes);
            if (notee) inserees.push_back({{l, groupe, QString()}});
        } else {
            notee = base.Execute(QStringLiteral("Update ") + table_lignes +
                                     QStringLiteral(" set ETAT = 'R', GROUPE = ?, TONNES = ?, TONNES_LUES = ?, "
                                                    "NO_LIGNE = ?, DATE_ETAT = ?, CONTENU = ?, DOUTE = ?, RAISON = ?, "
                                                    "GABARIT = ?") +
                                     de_la_ligne + QStringLiteral(" and GROUPE = ? and ETAT <> 'I'"),
                                 QVariantList{groupe, l.tonnes, l.tonnes, l.numero, platform::Maintenant(),
                                              Texte_ou_nul(QString::fromLatin1(l.contenu)), Lettre_doute(l.doute),
                                              Texte_ou_nul(l.raison), Texte_ou_nul(QString::fromLatin1(l.gabarit))} +
                                         Cle(l)
                                     << Texte_lie(l.groupe)) == 1;
        }
        // Losing a line to another retrieval is normal and fails nothing: it is written in the
        // journal and left out of the answer.
        if (!notee) {
            foundation::Ecrit_journal(QStringLiteral("Ligne ") + QString::number(l.numero) +
                                      QStringLiteral(" du fichier ") + l.fichier +
                                      QStringLiteral(" notée entre-temps par une autre récupération : laissée"));
            continue;
        }
        // The answer carries the new mark and not the one the line was read with, because the next
        // update looks for its row under the new one.
        Ligne_de_fichier notee_ici = l;
        notee_ici.groupe = groupe;
        retenues.push_back(std::move(notee_ici));
    }
    // The lines seen again, posted ones only; the lines forgotten, and the files' rows, whatever is
    // left of them.
    for (const Ligne_memorisee& m : fin.vues)
        base.Execute_sans_compte(
            QStringLiteral("Update ") + table_lignes +
                QStringLiteral(" set TONNES_LUES = ?, NO_LIGNE = ?, CONTENU = ?, GABARIT = ?") + de_la_ligne +
                QStringLiteral(" and ETAT = 'I'"),
            QVariantList{m.tonnes_lues, m.ligne.numero, Texte_ou_nul(QString::fromLatin1(m.ligne.contenu)),
                         Texte_ou_nul(QString::fromLatin1(m.ligne.gabarit))} +
                Cle(m.ligne));
    // Mark and state must be those that were read, so a line claimed or posted since then is not
    // forgotten; finding no row is accepted.
    for (const Ligne_memorisee& m : fin.oubliees)
        base.Execute_sans_compte(QStringLiteral("Delete from ") + table_lignes + de_la_ligne +
                                     QStringLiteral(" and GROUPE = ? and ETAT = ?"),
                                 Cle(m.ligne) << Texte_lie(m.ligne.groupe) << Lettre(m.etat));
    // Without a workstation name the table of views is not touched; passing an empty list for a
    // named one would erase its views.
    if (!fin.poste.isEmpty()) Note_vues(fin.poste, fin.premieres_vues);
    // A file's row is replaced whole, deleted then inserted, which serves a new file and a known
    // one alike and leaves no value of the former reading behind.
    for (const Fichier_memorise& f : fin.fichiers) {
        const QVariantList cle = Cle_fichier(f.nom);
        base.Execute_sans_compte(QStringLiteral("Delete from ") + table_fichiers +
                                     QStringLiteral(" where CODE_USINE = ? and NOM_FICHIER = ?"),
                                 cle);
        // A file read before its whole was kept is remembered while it has lines remembered: its row
        // without lines would stand for a file read before lines were remembered, and have its lines
        // taken as posted. One read now is remembered as read, lines or none (a line waiting for its
        // line end, lines of nothing produced).
        if (f.taille_totale < 0) {
            auto r = base.Requete(QStringLiteral("Select count(*) from ") + table_lignes +
                                      QStringLiteral(" where CODE_USINE = ? and NOM_FICHIER = ?"),
                                  cle);
            // The old row is already deleted at this point, so going on here forgets the file.
            if (r->Fin() || r->Valeur(0).toLongLong() == 0) continue;
        }
        // Keeps in the table the difference between unknown and zero: negative sizes and counts,
        // day 0, an invalid date or an empty identity become typed nulls, which Fichiers turns
        // back into the same values.
        const auto nul_si = [](bool nul, const QVariant& v, QMetaType::Type type) {
            return nul ? QVariant(QMetaType(type)) : v;
        };
        base.Execute_une_ligne(
            QStringLiteral("Insert into ") + table_fichiers +
                QStringLiteral(" (CODE_USINE,NOM_FICHIER,TAILLE,EMPREINTE,DATE_FICHIER,DATE_LECTURE,TAILLE_TOTALE,"
                               "EMPREINTE_TOTALE,IDENTITE,NB_LIGNES,CHAINE,COMPLET,JOUR,NOM_PRECEDENT) values "
                               "(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            QVariantList(cle) << double(f.taille) << QString::fromLatin1(f.empreinte)
                              << nul_si(!f.date_fichier.isValid(), f.date_fichier, QMetaType::QDateTime)
                              << (f.date_lecture.isValid() ? f.date_lecture : platform::Maintenant())
                              << nul_si(f.taille_totale < 0, double(f.taille_totale), QMetaType::Double)
                              << nul_si(f.taille_totale < 0, QString::fromLatin1(f.empreinte_totale),
                                        QMetaType::QString)
                              << nul_si(f.identite.isEmpty(), f.identite, QMetaType::QString)
                              << nul_si(f.nb_lignes < 0, f.nb_lignes, QMetaType::Int)
                              << nul_si(f.nb_lignes < 0, QString::fromLatin1(f.chaine), QMetaType::QString)
                              << (f.complet ? 1 : 0) << nul_si(f.jour == 0, f.jour, QMetaType::Int)
                              << (f.precedent.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                        : QVariant(Texte_lie(Texte_de_cle(f.precedent)))));
    }
    transaction->Valide();
    // Ended before the check below, which needs the rows committed and begins its own transaction.
    transaction.reset();
    // Lines noted new whose file another retrieval archived since they were read: that retrieval
    // holds them, under the archive's name.
    const std::vector<bool> reprises = Reprend_archivees(inserees);
    // Each insertion was put in a unit of one line, so index k means the same line in both lists
    // and one line taken back does not drag others along.
    for (size_t k = 0; k < inserees.size(); ++k) {
        if (!reprises[k]) continue;
        const Ligne_de_fichier& l = inserees[k].front().ligne;
        std::erase_if(retenues, [&](const Ligne_de_fichier& r) { return r.Meme_ligne(l); });
    }
    return retenues;
}

// Makes the workstation's rows equal to the list given. If the table has A and B and the list B
// and C, then A is deleted, C is inserted, and B keeps its first date whatever date the list gives
// it.
void Registre_fichiers::Note_vues(const QString& poste, const std::map<QByteArray, QDateTime>& vues) {
    const QVariantList cle{factories::CODE_USINE, Texte_lie(Texte_de_cle(poste))};
    std::set<QByteArray> notees;
    {
        // Read to the end into a set before the table is changed.
        auto r = base.Requete(QStringLiteral("Select EMPREINTE from ") + table_vues +
                                  QStringLiteral(" where CODE_USINE = ? and POSTE = ?"),
                              cle);
        for (; !r->Fin(); r->Suivant()) notees.insert(r->Valeur(0).toString().trimmed().toLatin1());
    }
    for (const QByteArray& empreinte : notees)
        if (!vues.count(empreinte))
            base.Execute_sans_compte(QStringLiteral("Delete from ") + table_vues +
                                         QStringLiteral(" where CODE_USINE = ? and POSTE = ? and EMPREINTE = ?"),
                                     QVariantList(cle) << QString::fromLatin1(empreinte));
    for (const auto& [empreinte, quand] : vues)
        if (!notees.count(empreinte))
            base.Execute_une_ligne(QStringLiteral("Insert into ") + table_vues +
                                       QStringLiteral(" (CODE_USINE,POSTE,EMPREINTE,DATE_VUE) values (?,?,?,?)"),
                                   QVariantList(cle) << QString::fromLatin1(empreinte) << quand);
}

// For each file name, given the archives known when it was read, tells which have appeared since.
// A name with nothing new is absent from the answer, so an empty map means that no file was
// archived meanwhile.
std::map<QString, QStringList> Registre_fichiers::Archives_depuis(const std::map<QString, QStringList>& lus) {
    std::map<QString, QStringList> archives;
    // Spares reading all the file rows when no new line is in question.
    if (lus.empty()) return archives;
    const std::vector<Fichier_memorise> fichiers = Fichiers();
    for (const auto& [nom, lues] : lus) {
        QStringList nouvelles;
        for (const QString& archive : Archives_du_nom(fichiers, nom))
            if (!lues.contains(archive)) nouvelles << archive;
        if (!nouvelles.isEmpty()) archives.emplace(nom, nouvelles);
    }
    return archives;
}

// Second look after a commit. Another retrieval may have archived a file between its reading here
// and the insertion of its lines, in which case the same lines stand under the archive's name and
// must not be taken twice. Units with such a line are undone whole, and the answer says which.
std::vector<bool> Registre_fichiers::Reprend_archivees(const std::vector<std::vector<Notee>>& unites) {
    std::vector<bool> reprises(unites.size(), false);
    std::map<QString, QStringList> lus;
    // Only lines without a former mark were inserted, so only their files are checked. Lines of
    // one file share the archives noted for the first of them.
    for (const auto& unite : unites)
        for (const Notee& n : unite)
            if (n.ancien.isEmpty()) lus.emplace(n.ligne.fichier, n.ligne.archives);
    const std::map<QString, QStringList> archives = Archives_depuis(lus);
    if (archives.empty()) return reprises;
    // A line an archive made since holds was taken by the retrieval that made it; one it does not
    // hold (the file replaced meanwhile by another of its name, which was archived) is this one's.
    const auto prise = [&](const Notee& n) {
        // A line that already had a row was claimed by its mark, which settles by itself who has
        // it.
        if (!n.ancien.isEmpty()) return false;
        const auto a = archives.find(n.ligne.fichier);
        if (a == archives.end()) return false;
        for (const QString& archive : a->second) {
            // The line is looked for with its code, formula, version, day and rank unchanged and
            // only the file name replaced, as renaming a file leaves them.
            Ligne_de_fichier archivee = n.ligne;
            archivee.fichier = archive;
            auto r = base.Requete(QStringLiteral("Select count(*) from ") + table_lignes + de_la_ligne, Cle(archivee));
            if (!r->Fin() && r->Valeur(0).toLongLong() > 0) return true;
        }
        return false;
    };
    // Files from which a line was removed, looked at once the units are done, because other units
    // may still have lines under the same name.
    std::set<QString> noms;
    platform::Transaction transaction(base);
    for (size_t u = 0; u < unites.size(); ++u) {
        // One line taken is enough to give back the unit, as Prend promises units that are whole.
        if (std::none_of(unites[u].begin(), unites[u].end(), prise)) continue;
        reprises[u] = true;
        for (const Notee& n : unites[u]) {
            const Ligne_de_fichier& l = n.ligne;
            // Taken back: what this run noted of the line goes, whatever is left of it; a line held
            // again that another hand took meanwhile is that hand's.
            if (n.ancien.isEmpty()) {
                // The mark limits the deletion to what this run wrote.
                base.Execute_sans_compte(
                    QStringLiteral("Delete from ") + table_lignes + de_la_ligne + QStringLiteral(" and GROUPE = ?"),
                    Cle(l) << Texte_lie(n.groupe));
                noms.insert(l.fichier);
            } else {
                // Held again as it was.
                base.Execute_sans_compte(QStringLiteral("Update ") + table_lignes +
                                             QStringLiteral(" set ETAT = 'R', GROUPE = ?, TONNES = ?") + de_la_ligne +
                                             QStringLiteral(" and GROUPE = ? and ETAT = 'E'"),
                                         QVariantList{Texte_lie(n.ancien), l.tonnes} + Cle(l) << Texte_lie(n.groupe));
            }
            foundation::Ecrit_journal(QStringLiteral("Ligne ") + QString::number(l.numero) +
                                      QStringLiteral(" du fichier ") + l.fichier +
                                      QStringLiteral(" prise par la récupération qui a archivé son fichier : laissée"));
        }
    }
    // A file's row with no line under its name would stand for a file read before lines were
    // remembered, its lines taken as posted.
    for (const QString& nom : noms) {
        const QVariantList cle = Cle_fichier(nom);
        if (Sans_lignes(base, cle))
            base.Execute_sans_compte(QStringLiteral("Delete from ") + table_fichiers +
                                         QStringLiteral(" where CODE_USINE = ? and NOM_FICHIER = ?"),
                                     cle);
    }
    transaction.Valide();
    return reprises;
}

// Moves lines to another file, rank and line number, all of them or none. State, mark and weights
// are not touched, and each row must still have the state and mark it was read with.
void Registre_fichiers::Deplace(const std::vector<Deplacement>& deplacements) {
    if (deplacements.empty()) return;
    platform::Transaction transaction(base);
    for (const Deplacement& d : deplacements) {
        if (d.remplace)
            base.Execute_une_ligne(QStringLiteral("Delete from ") + table_lignes + de_la_ligne +
                                       QStringLiteral(" and GROUPE = ? and ETAT = 'I'"),
                                   Cle(*d.remplace) << Texte_lie(Marque_copie()));
        // Three new values, the seven of the old key, then mark and state, twelve in all.
        base.Execute_une_ligne(
            QStringLiteral("Update ") + table_lignes + QStringLiteral(" set NOM_FICHIER = ?, RANG = ?, NO_LIGNE = ?") +
                de_la_ligne + QStringLiteral(" and GROUPE = ? and ETAT = ?"),
            QVariantList{Texte_lie(Texte_de_cle(d.vers.fichier)), d.vers.rang, d.vers.numero} + Cle(d.de.ligne)
                << Texte_lie(d.de.ligne.groupe) << Lettre(d.de.etat));
    }
    transaction.Valide();
}

// Frees the name for a new file by moving its rows under name, slash and a fresh mark, with an R
// before the mark if `retire` is set, as in FABR01.DAT/R5c1e. The returned name is the only way
// back for Rouvre.
QString Registre_fichiers::Ferme(const QString& nom, bool retire) {
    const QString archive = nom + QLatin1Char('/') + (retire ? QStringLiteral("R") : QString()) + Nouveau_groupe();
    Renomme(nom, archive);
    return archive;
}

// Takes the P away and keeps the mark: FABR01.DAT/P5c1e becomes FABR01.DAT/5c1e. A name without P
// is returned unchanged, so a second call does no harm.
QString Registre_fichiers::Dit(const QString& archive) {
    if (!Parti_a_dire(archive)) return archive;
    const qsizetype barre = archive.indexOf(QLatin1Char('/'));
    // The left part keeps the slash, and the right part starts two places after it, past the P.
    const QString dite = archive.left(barre + 1) + archive.mid(barre + 2);
    Renomme(archive, dite);
    return dite;
}

// Undoes Ferme: the rows of the archive take the plain name again, provided no line has been noted
// under it since.
void Registre_fichiers::Rouvre(const QString& archive, const QString& nom) {
    platform::Transaction transaction(base);
    // A row of that name without a line (a file read empty, or whose only line was still being
    // written) gives way to the file's.
    const QVariantList cle = Cle_fichier(nom);
    // Two sets of lines under one name could share ranks and could no longer be told apart, so the
    // call fails before it changes anything.
    if (!Sans_lignes(base, cle))
        throw platform::Erreur_base(platform::erreurs_base::lignes_inattendues,
                                    QStringLiteral("Le fichier ") + nom + QStringLiteral(" a déjà des lignes notées"));
    base.Execute_sans_compte(
        QStringLiteral("Delete from ") + table_fichiers + QStringLiteral(" where CODE_USINE = ? and NOM_FICHIER = ?"),
        cle);
    for (const QString& table : {table_lignes, table_fichiers})
        base.Execute_sans_compte(QStringLiteral("Update ") + table +
                                     QStringLiteral(" set NOM_FICHIER = ? where CODE_USINE = ? and NOM_FICHIER = ?"),
                                 QVariantList{Texte_lie(Texte_de_cle(nom))} + Cle_fichier(archive));
    transaction.Valide();
}

// Lines and file row change name together, so neither table is left pointing to a name the other
// no longer has. Finding no row is not an error.
void Registre_fichiers::Renomme(const QString& ancien, const QString& nom) {
    // The file's rows in either table, however many.
    platform::Transaction transaction(base);
    for (const QString& table : {table_lignes, table_fichiers})
        base.Execute_sans_compte(QStringLiteral("Update ") + table +
                                     QStringLiteral(" set NOM_FICHIER = ? where CODE_USINE = ? and NOM_FICHIER = ?"),
                                 QVariantList{Texte_lie(Texte_de_cle(nom))} + Cle_fichier(ancien));
    transaction.Valide();
}

// Applies a whole set of name changes at once: files closed, then files renamed, with the former
// name recorded for those in `separes`. If a file's row is no longer as it was read, nothing is
// changed. Returns the archive names in the order of `fermes`.
QStringList Registre_fichiers::Renomme(const std::vector<std::pair<QString, QString>>& renommages,
                                       const QStringList& fermes, const std::map<QString, QString>& identites,
                                       const std::set<QString>& separes, const std::set<QString>& a_dire) {
    // A file's row, still as it was read, and its lines, however many.
    const auto deplace = [&](const QString& de, const QString& vers, const std::optional<QString>& identite) {
        const QVariantList valeurs = QVariantList{Texte_lie(Texte_de_cle(vers))} + Cle_fichier(de);
        const QString sql = QStringLiteral(" set NOM_FICHIER = ? where CODE_USINE = ? and NOM_FICHIER = ?");
        // Three cases: identity not given, any row of that name will do; given but empty, the row
        // must have none; given, it must be equal. The empty case needs "is Null", because in SQL
        // an equality with Null is never true.
        if (!identite)
            base.Execute_sans_compte(QStringLiteral("Update ") + table_fichiers + sql, valeurs);
        else if (identite->isEmpty())
            base.Execute_une_ligne(
                QStringLiteral("Update ") + table_fichiers + sql + QStringLiteral(" and IDENTITE is Null"), valeurs);
        else
            base.Execute_une_ligne(
                QStringLiteral("Update ") + table_fichiers + sql + QStringLiteral(" and IDENTITE = ?"),
                valeurs + QVariantList{Texte_lie(*identite)});
        // Lines carry no identity of their own, so they follow the file's row once that one has
        // passed its test.
        base.Execute_sans_compte(QStringLiteral("Update ") + table_lignes + sql, valeurs);
    };
    // A name missing from the map and a name with an empty identity are different answers, hence
    // the optional.
    const auto identite_de = [&](const QString& nom) -> std::optional<QString> {
        const auto i = identites.find(nom);
        if (i == identites.end()) return std::nullopt;
        return i->second;
    };
    platform::Transaction transaction(base);
    QStringList archives;
    // Closings come first, as a renamed file may take the name that a closed one leaves.
    for (const QString& nom : fermes) {
        archives << nom + QLatin1Char('/') + (a_dire.count(nom) ? QStringLiteral("P") : QString()) + Nouveau_groupe();
        deplace(nom, archives.back(), identite_de(nom));
    }
    // Each under a name of its own first: a name another file takes may be one that goes.
    QStringList passages;
    // For A to B and B to A, a direct renaming would mix the lines of both under B. Here both
    // first go to names of their own, A/mark and B/mark, and then to their final ones.
    for (const auto& [ancien, nom] : renommages) {
        passages << ancien + QLatin1Char('/') + Nouveau_groupe();
        deplace(ancien, passages.back(), identite_de(ancien));
    }
    for (size_t k = 0; k < renommages.size(); ++k) {
        // The identity was checked on the way to the passing name, which nobody else knows, so it
        // is not asked for again.
        deplace(passages[qsizetype(k)], renommages[k].second, std::nullopt);
        // Looked up by the new name, and written on the row that has just received it.
        if (!separes.count(renommages[k].second)) continue;
        base.Execute_sans_compte(
            QStringLiteral("Update ") + table_fichiers +
                QStringLiteral(" set NOM_PRECEDENT = ? where CODE_USINE = ? and NOM_FICHIER = ?"),
            QVariantList{Texte_lie(Texte_de_cle(renommages[k].first))} + Cle_fichier(renommages[k].second));
    }
    transaction.Valide();
    return archives;
}

}  // namespace production
