/*
 * Keeps two families of error records and the log that goes with one of them. The FENDRIKO
 * functions work on the connection their caller passes. The maker functions build statements with
 * Site() and Condition() and send them through Execute_formulation, while their tests go through
 * Existe, which reads OraDatabaseOrig. Ecrit_journal_MOSKEVAR ties the maker side together: it
 * appends to the log file, purges the key, inserts the message lines, then inserts the dated error
 * row. The factory's site number is part of each key, so parametres_tables_maker must be filled
 * for the current factory before a call.
 */
#include "foundation/databases/error_registries.h"

#include <QDir>
#include <QStringList>

#include "foundation/databases/connections.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"

namespace foundation {
namespace {

namespace t = tables_maker;

// Matches the Varchar(150) of FENDRIKO_MESSAGE.Texte created below; raising it alone would let
// through texts that column cannot hold.
constexpr int longueur_ligne = 150;

// The site number as it goes into SQL; Null when the factory has none (nothing then matches).
QString Site() {
    // The number is rebuilt from the parsed value, since it is written into the SQL and not bound:
    // " 012 " gives 12, while an empty text or "A3" gives Null. In SQL a comparison "= Null" is
    // true for no row, so the selects, updates and deletes then touch nothing; an insert would
    // store a Null site.
    bool ok = false;
    const qlonglong v = parametres_tables_maker.CODE_USINE_ORBEN.trimmed().toLongLong(&ok);
    return ok ? QString::number(v) : QStringLiteral("Null");
}

// Compared exactly, case included: "Orben" does not count as this origin.
bool Origine_orben() { return parametres_connexion_usine.TYPE_ORIGINE == QLatin1String("ORBEN"); }

// A statement for the formulation schema (runs only for a factory of origin "ORBEN"); the codes,
// references and messages are bound to its "?". A purge takes whatever rows match; a message
// inserted is written, or the statement's failure is thrown.
void Execute_formulation(const QString& sql, const QVariantList& valeurs) {
    // The kind of statement is read from its first word, so an insert must start with "Insert"
    // with no space before it; otherwise it would run as a purge, whose row count is not looked
    // at.
    if (sql.startsWith(QLatin1String("Insert"), Qt::CaseInsensitive))
        Execute_requete_lignes(sql, valeurs, nullptr, 1, true);
    else
        Execute_requete_sans_compte(sql, valeurs, nullptr, true);
}

// The tests read the formulation connection; with another origin there is no table to read.
bool Existe(const QString& sql, const QVariantList& valeurs) {
    // Asks the open connection directly, so both the origin and the connection are tested first; a
    // factory without either answers False instead of failing. Once past that test, a failing
    // query still throws.
    if (!Origine_orben() || !OraDatabaseOrig) return false;
    platform::Resultat_ptr r;
    Execute_requete(sql, valeurs, OraDatabaseOrig, &r);
    // One row is enough: the result is not read further, and it is closed before the answer is
    // given.
    const bool existe = r && !r->Fin();
    if (r) r->Ferme();
    return existe;
}

// The factory's rows of one key; the key is bound to its "?".
QString Condition(const QString& colonne) {
    // Begins with a space and holds its own "where", to be appended straight to a table name: site
    // 12 and CODE_SUPPL give " where CODE_USINE = 12 and CODE_SUPPL = ?". The caller must bind
    // exactly one value.
    return QStringLiteral(" where CODE_USINE = ") + Site() + QStringLiteral(" and ") + colonne + QStringLiteral(" = ?");
}

// The two format strings describe the same layout in two notations: in Qt "MM" is the month and
// "mm" the minutes, in Oracle "mm" is the month and "mi" the minutes. Change one and the other
// must follow. The time is that of the platform clock, not corrected by ecart_heure_oracle.
QString Maintenant_sql() {
    return QStringLiteral("To_date('") + platform::Maintenant().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
           QStringLiteral("','dd/mm/yyyy hh24:mi:ss')");
}

// Does not look for a row already there: Ecrit_journal_MOSKEVAR purges the key before it gets
// here, and another caller has to do the same to replace an error.
void Insere_erreur(const QString& table, const QString& colonne, const QString& cle) {
    Execute_formulation(QStringLiteral("Insert into ") + table + QStringLiteral("(Code_usine,") + colonne +
                            QStringLiteral(",Date_erreur) values(") + Site() + QStringLiteral(",?,") +
                            Maintenant_sql() + QLatin1Char(')'),
                        {Texte_lie(cle)});
}

// The message lines of the sibling journal: cut at each CR LF, the empty pieces skipped, each
// kept to its first 150 characters.
QStringList Lignes_message(const QString& texte) {
    // "A", an empty line and "B" give two entries, which the caller numbers 1 and 2; the FENDRIKO
    // cutting keeps the empty line instead. A lone LF does not cut.
    QStringList lignes;
    for (const QString& piece : texte.split(QStringLiteral("\r\n")))
        if (!piece.isEmpty()) lignes << piece.left(longueur_ligne);
    return lignes;
}

// The name only heads an entry of the log, so a closed base, an unknown code or a failing query
// gives an empty name and the entry is still written. The base is chosen by the site setting
// alone; Base_fichier_imposee has no effect here.
QString Renvoie_nom_usine(long code_usine) {
    const auto base = configuration_site.base_usines_access ? base_usines : connexion_usines;
    if (!base) return QString();
    try {
        platform::Resultat_ptr r;
        Execute_requete(
            QStringLiteral("Select NOM_USINE from USINES where CODE_USINE = ") + QString::number(code_usine), base, &r);
        QString nom;
        if (r && !r->Fin()) nom = r->Valeur(0).toString();
        if (r) r->Ferme();
        return nom;
    } catch (const platform::Erreur_base&) {
        return QString();
    }
}

}  // namespace

// ---- FENDRIKO ------------------------------------------------------------------------------------

bool Inscrit_erreur_FENDRIKO(const platform::Connexion_ptr& base, const QString& appli, const QString& reference,
                             const QString& texte, long no_erreur) {
    Ecrit_journal(QStringLiteral("Message FENDRIKO à inscrire..."));
    // Held without "where" so that the select and the update below share it. The error number is
    // written in as digits; the two "?" are the application, then the reference.
    const QString condition = QStringLiteral("Code_usine = ") + Site() +
                              QStringLiteral(" and Appli = ? and Reference = ? and No_erreur = ") +
                              QString::number(no_erreur);
    // The order serves three statements: the select, the insert and the update all expect the
    // application first and the reference second.
    const QVariantList cle{Texte_lie(appli), Texte_lie(reference)};
    platform::Resultat_ptr r;
    Execute_requete(QStringLiteral("Select * from FENDRIKO where ") + condition, cle, base, &r);
    bool nouvelle = false;
    if (!r || r->Fin()) {
        // The result is closed before the same connection is used to write.
        if (r) r->Ferme();
        Execute_requete_lignes(
            QStringLiteral("Insert into FENDRIKO(Code_usine,Appli,Reference,No_erreur,Date_erreur,Purge) values(") +
                Site() + QStringLiteral(",?,?,") + QString::number(no_erreur) + QLatin1Char(',') +
                Formate_to_date(platform::Aujourdhui()) + QStringLiteral(",0)"),
            cle, base);
        // The error row goes in before its lines. An empty text gives no line at all; without this
        // test Inscrit_message_FENDRIKO would write one empty line.
        if (!texte.isEmpty()) Inscrit_message_FENDRIKO(base, appli, reference, texte, no_erreur);
        nouvelle = true;
    } else {
        // The flag has to be read while the result is still open.
        const bool purgee = platform::Valeur_numerique(r->Valeur(QStringLiteral("Purge"))) == 1;
        r->Ferme();
        // Re-arming only clears the flag: the lines stored with the first occurrence were kept by
        // the purge, and the new text is not stored. A live error causes no write.
        if (purgee)
            Execute_requete_lignes(QStringLiteral("Update FENDRIKO set Purge = 0 where ") + condition, cle, base);
    }
    Ecrit_journal(QStringLiteral("Message FENDRIKO inscrit..."));
    return nouvelle;
}

void Inscrit_message_FENDRIKO(const platform::Connexion_ptr& base, const QString& appli, const QString& reference,
                              const QString& texte, long no_erreur) {
    QString reste = texte;
    for (int no_ligne = 1;; ++no_ligne) {
        const qsizetype fin = reste.indexOf(QStringLiteral("\r\n"));
        const QString piece = fin < 0 ? reste : reste.left(fin);
        // The 2 skips the CR and the LF themselves.
        reste = fin < 0 ? QString() : reste.mid(fin + 2);
        Inscrit_ligne_FENDRIKO(base, appli, reference, no_ligne, piece.left(longueur_ligne), no_erreur);
        if (reste.isEmpty()) break;
    }
}

void Inscrit_ligne_FENDRIKO(const platform::Connexion_ptr& base, const QString& appli, const QString& reference,
                            int no_ligne, const QString& texte, long no_erreur) {
    // The insert comes before the text file: if it throws, the copy does not get the line either.
    // The caller chooses the line number, which the unique index allows once per error.
    Execute_requete_lignes(
        QStringLiteral("Insert into FENDRIKO_MESSAGE(Code_usine,Appli,Reference,No_erreur,No_ligne,Texte) values(") +
            Site() + QStringLiteral(",?,?,") + QString::number(no_erreur) + QLatin1Char(',') +
            QString::number(no_ligne) + QStringLiteral(",?)"),
        {Texte_lie(appli), Texte_lie(reference), Texte_lie(texte)}, base);
    // The table holds the error; the work folder's text file is its copy for the eye.
    const QString copie = platform::Avec_separateur_final(REP_TEMP) + QStringLiteral("FENDRIKO.TXT");
    // The copy receives the bare text, without application or reference. A failure to write it is
    // only noted in the journal, as the row is already in the table.
    if (!platform::Ajoute_lignes_windows(copie, {texte}))
        Ecrit_journal(QStringLiteral("Impossible d'écrire dans ") + copie + QStringLiteral(" : ") +
                      platform::Erreur_ecriture());
}

void Purge_erreur_FENDRIKO(const platform::Connexion_ptr& base, const QString& appli, const QString& reference,
                           long no_erreur, bool supprimer) {
    // Shared by both tables, which name their key columns alike. Error number 0 leaves the last
    // test out, so the purge covers all the errors of the reference.
    QString condition = QStringLiteral("Code_usine = ") + Site() + QStringLiteral(" and Appli = ? and Reference = ?");
    if (no_erreur != 0) condition += QStringLiteral(" and No_erreur = ") + QString::number(no_erreur);
    const QVariantList cle{Texte_lie(appli), Texte_lie(reference)};
    // Whatever errors of that reference are there: none is as good as many.
    if (supprimer) {
        Execute_requete_sans_compte(QStringLiteral("Delete from FENDRIKO where ") + condition, cle, base);
        Execute_requete_sans_compte(QStringLiteral("Delete from FENDRIKO_MESSAGE where ") + condition, cle, base);
    } else {
        // The message lines stay in FENDRIKO_MESSAGE, which is what lets Inscrit_erreur_FENDRIKO
        // re-arm the error without writing them again.
        Execute_requete_sans_compte(QStringLiteral("Update FENDRIKO set purge = 1 where ") + condition, cle, base);
    }
}

// Creates the two tables and their indexes when FENDRIKO is absent. FENDRIKO alone decides: when
// it exists, FENDRIKO_MESSAGE is not checked.
void Verifie_existence_tables_FENDRIKO(const platform::Connexion_ptr& base) {
    platform::Resultat_ptr r;
    // The name is in capitals because Oracle stores unquoted names that way. This query is not
    // guarded, so its failure reaches the caller.
    Execute_requete(QStringLiteral("Select * from SYS.TAB where TNAME = 'FENDRIKO'"), base, &r);
    const bool existe = r && !r->Fin();
    if (r) r->Ferme();
    if (existe) return;
    // Each table comes before its own index, which could not be created without it.
    for (const char* sql :
         {"Create table FENDRIKO (Code_usine Int, Appli Varchar(20), Reference Varchar(15), No_erreur Int, "
          "Date_erreur Date, Purge Int)",
          "Create unique index IDX_FENDRIKO on FENDRIKO (Code_usine, Appli, Reference, No_erreur)",
          "Create table FENDRIKO_MESSAGE (Code_usine Int, Appli Varchar(20), Reference Varchar(15), No_erreur Int, "
          "No_ligne Int, Texte Varchar(150))",
          "Create unique index IDX_FENDRIKO_MESSAGE on FENDRIKO_MESSAGE (Code_usine, Appli, Reference, No_erreur, "
          "No_ligne)"}) {
        // Guarded one by one, so that a statement refused, for instance because FENDRIKO_MESSAGE
        // is already there, does not keep the next ones from running.
        try {
            Execute_requete_sans_compte(QString::fromLatin1(sql), {}, base);
        } catch (const platform::Erreur_base&) {}
    }
}

// ---- Maker registries ----------------------------------------------------------------------------

void Enregistre_erreur_supplementation(const QString& code) {
    Insere_erreur(t::erreur_suppl, QStringLiteral("Code_suppl"), code);
}
void Enregistre_erreur_commande(const QString& reference) {
    Insere_erreur(t::erreur_cde_suppl, QStringLiteral("Code_commande"), reference);
}
void Enregistre_erreur_commande_mineral(const QString& reference) {
    Insere_erreur(t::erreur_cde_min, QStringLiteral("Code_commande"), reference);
}

bool Existe_erreur_supplementation(const QString& code) {
    return Existe(QStringLiteral("Select * from ") + t::erreur_suppl + QStringLiteral(" where Code_usine = ") + Site() +
                      QStringLiteral(" and Code_suppl = ?"),
                  {Texte_lie(code)});
}
bool Existe_erreur_commande(const QString& reference) {
    return Existe(QStringLiteral("Select * from ") + t::erreur_cde_suppl + QStringLiteral(" where Code_usine = ") +
                      Site() + QStringLiteral(" and Code_commande = ?"),
                  {Texte_lie(reference)});
}
bool Existe_erreur_commande_mineral(const QString& reference) {
    return Existe(QStringLiteral("Select * from ") + t::erreur_cde_min + QStringLiteral(" where Code_usine = ") +
                      Site() + QStringLiteral(" and Code_commande = ?"),
                  {Texte_lie(reference)});
}
// Looks in the message table itself: unlike the other three registries, label errors have no
// separate error row here.
bool Existe_erreur_etiquette(const QString& code_gescom) {
    return Existe(QStringLiteral("Select * from ") + t::message_err_etiq + QStringLiteral(" where Code_usine = ") +
                      Site() + QStringLiteral(" and Code_gescom = ?"),
                  {Texte_lie(code_gescom)});
}

void Supprime_erreurs_supplementation(const QString& code) {
    const QVariantList cle{Texte_lie(code)};
    // The lines go first and the error row after them, so a failure in between leaves the error
    // visible to Existe_erreur_supplementation and the purge can be repeated.
    Execute_formulation(QStringLiteral("Delete from ") + t::message_erreur_suppl + Condition("CODE_SUPPL"), cle);
    Execute_formulation(QStringLiteral("Delete from ") + t::erreur_suppl + Condition("CODE_SUPPL"), cle);
}

void Supprime_erreurs_commande(const QString& reference) {
    const QString condition = Condition("CODE_COMMANDE");
    const QVariantList cle{Texte_lie(reference)};
    Execute_formulation(QStringLiteral("Delete from ") + t::message_err_cde_suppl + condition, cle);
    // The count below needs the formulation tables, which are used only for this origin.
    if (!Origine_orben()) return;
    platform::Resultat_ptr r;
    // Counted after the delete, with the same condition. The error row goes only when the count is
    // 0; if lines are still there, for instance added meanwhile by the sibling program, it stays
    // with them.
    Execute_requete(QStringLiteral("Select Count(*) from ") + t::message_err_cde_suppl + condition, cle, nullptr, &r,
                    true);
    const bool lignes_restantes = r && !r->Fin() && platform::Valeur_numerique(r->Valeur(0)) > 0;
    if (r) r->Ferme();
    if (!lignes_restantes) Execute_formulation(QStringLiteral("Delete from ") + t::erreur_cde_suppl + condition, cle);
}

void Supprime_erreurs_commande_mineral(const QString& reference) {
    const QVariantList cle{Texte_lie(reference)};
    Execute_formulation(QStringLiteral("Delete from ") + t::message_err_cde_min + Condition("CODE_COMMANDE"), cle);
    Execute_formulation(QStringLiteral("Delete from ") + t::erreur_cde_min + Condition("CODE_COMMANDE"), cle);
}

void Supprime_messages_etiquette_suppl(const QString& reference) {
    Execute_formulation(QStringLiteral("Delete from ") + t::message_err_etiq_suppl + Condition("CODE_COMMANDE"),
                        {Texte_lie(reference)});
}

void Supprime_messages_etiquette(const QString& code_gescom) {
    Execute_formulation(QStringLiteral("Delete from ") + t::message_err_etiq + Condition("CODE_GESCOM"),
                        {Texte_lie(code_gescom)});
}

// The old message is deleted before the new one is inserted, so repeated failures on one code do
// not pile up.
void Enregistre_erreur_etiquette(const QString& code_gescom) {
    Supprime_messages_etiquette(code_gescom);
    const QString texte =
        platform::Texte_date_defaut(platform::Maintenant()) + QLatin1Char(' ') + parametres_tables_maker.NOM_USINE +
        QStringLiteral(" : ORBEN ne parvient pas à calculer cette étiquette : ") + code_gescom + QStringLiteral(" !");
    // The cut to 150 characters applies to the whole sentence, so a long factory name costs the
    // end of the message, not its beginning.
    Execute_formulation(QStringLiteral("Insert into ") + t::message_err_etiq +
                            QStringLiteral("(Code_usine,Code_gescom,Texte) values(") + Site() + QStringLiteral(",?,?)"),
                        {Texte_lie(code_gescom), Texte_lie(texte.left(longueur_ligne))});
}

void Enregistre_erreur_etiquette_blanche(const QString& commande, const QString& ligne, const QString& produit_1,
                                         const QString& produit_2) {
    // Order "1234" and line "2" give "1234/2", the key of both the delete and the insert. The
    // parts are not trimmed, so the caller must pass them the same way each time for the old
    // message to be found.
    const QString reference = commande + QLatin1Char('/') + ligne;
    Supprime_messages_etiquette_suppl(reference);
    const QString texte = parametres_tables_maker.NOM_USINE + QStringLiteral(" : l'association ") + produit_1 +
                          QStringLiteral(" + ") + produit_2 + QStringLiteral(" (commande ") + reference +
                          QStringLiteral(" n'a pas d'étiquette blanche !");
    Execute_formulation(QStringLiteral("Insert into ") + t::message_err_etiq_suppl +
                            QStringLiteral("(Code_usine,Code_commande,Texte) values(") + Site() +
                            QStringLiteral(",?,?)"),
                        {Texte_lie(reference), Texte_lie(texte.left(longueur_ligne))});
}

void Ecrit_journal_MOSKEVAR(const QString& texte, int genre, const QString& commande, const QString& ligne,
                            const QString& code_suppl) {
    // Without a journal folder the log goes to the current directory.
    const QString dossier = repertoire_journal.isEmpty() ? QDir::currentPath() : repertoire_journal;
    const QString fichier =
        genre >= 1 && genre <= 3 ? QStringLiteral("MOSKEVAR_ERR.LOG") : QStringLiteral("MOSKEVAR.LOG");
    // The log of the sibling programs' journal; the row below is the record that counts.
    if (!platform::Ajoute_lignes_windows(
            platform::Avec_separateur_final(dossier) + fichier,
            {Renvoie_nom_usine(parametres_tables_maker.CODE_USINE),
             platform::Maintenant().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" : ") + texte}))
        Ecrit_journal(QStringLiteral("Impossible d'écrire dans ") + fichier + QStringLiteral(" : ") +
                      platform::Erreur_ecriture());

    // The first switch picks the key, purges what it had and names the table and column for the
    // lines; a genre outside 1 to 3 ends here with only the log written.
    QString table, colonne, cle;
    switch (genre) {
        case 1:
            cle = code_suppl;
            Supprime_erreurs_supplementation(cle);
            table = t::message_erreur_suppl;
            colonne = QStringLiteral("CODE_SUPPL");
            break;
        case 2:
            // Taken as given, without trimming, unlike genre 3: the same spelling must be passed
            // to Existe_erreur_commande and Supprime_erreurs_commande.
            cle = commande + QLatin1Char('/') + ligne;
            Supprime_erreurs_commande(cle);
            table = t::message_err_cde_suppl;
            colonne = QStringLiteral("CODE_COMMANDE");
            break;
        case 3:
            // One reference for the lines and the error row, so that the next call finds and
            // replaces both.
            cle = platform::Trim(commande) + QLatin1Char('/') + platform::Trim(ligne);
            Supprime_erreurs_commande_mineral(cle);
            table = t::message_err_cde_min;
            colonne = QStringLiteral("CODE_COMMANDE");
            break;
        default: return;
    }
    const QStringList lignes = Lignes_message(texte);
    // Lines are numbered from 1 after the empty ones are dropped, so the numbers have no gaps. An
    // empty text writes no line, but the error row below is still inserted.
    for (int i = 0; i < lignes.size(); ++i)
        Execute_formulation(QStringLiteral("Insert into ") + table + QStringLiteral("(CODE_USINE,") + colonne +
                                QStringLiteral(",NO_LIGNE,TEXTE) values (") + Site() + QStringLiteral(",?,") +
                                QString::number(i + 1) + QStringLiteral(",?)"),
                            {Texte_lie(cle), Texte_lie(lignes[i])});
    // The error row comes last because the Existe_erreur tests for these genres look at it alone:
    // by then its lines are in.
    switch (genre) {
        case 1: Enregistre_erreur_supplementation(cle); break;
        case 2: Enregistre_erreur_commande(cle); break;
        case 3: Enregistre_erreur_commande_mineral(cle); break;
    }
}

}  // namespace foundation
