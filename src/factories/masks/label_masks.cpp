/*
 * Moves label masks between the tables MASQUE, MASQUE_TEXTE and MASQUE_LOGO and the program-wide
 * variables masques, masque_courant, textes_masque and logos_masque. The Lit_ functions fill those
 * variables; the Ecrit_ functions take their values from them, so a caller sets the variables
 * first and passes only the factory and mask numbers. Writing and deleting go through
 * En_transaction, and saving deletes the stored rows before inserting the new ones. Zone, texts
 * and logos are saved by separate calls, hence in separate transactions: one can succeed while
 * another is refused. A platform::Erreur_base is caught here and becomes an empty, partial, zero
 * or false result.
 */
#include "factories/masks/label_masks.h"

#include "factories/record/factory_record.h"
#include "factories/record/factory_writer.h"
#include "factories/record/own_base.h"
#include "foundation/startup/journal.h"
#include "platform/database/transaction.h"

namespace factories {
namespace {

// The three readers below give 0 or an empty text for a column that the result does not have, so a
// "Select *" on a table lacking a column still loads. A Null value converts to the same defaults.
double Reel(const platform::Resultat& r, const char* colonne) {
    const QString c = QString::fromLatin1(colonne);
    return r.A_champ(c) ? r.Valeur(c).toDouble() : 0;
}
int Entier(const platform::Resultat& r, const char* colonne) {
    const QString c = QString::fromLatin1(colonne);
    return r.A_champ(c) ? r.Valeur(c).toInt() : 0;
}
QString Texte(const platform::Resultat& r, const char* colonne) {
    const QString c = QString::fromLatin1(colonne);
    return r.A_champ(c) ? r.Valeur(c).toString() : QString();
}
// Booleans are stored -1/1/0 or read back as True/False words by older rows.
bool Booleen(const platform::Resultat& r, const char* colonne) {
    const QString c = QString::fromLatin1(colonne);
    if (!r.A_champ(c)) return false;
    const QVariant v = r.Valeur(c);
    if (v.isNull()) return false;
    // The word "True" in any case is true. Everything else goes through the number conversion:
    // "-1" and "1" are non-zero, hence true, while "False" is no number, converts to 0 and is
    // false.
    const QString t = v.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    return t.toDouble() != 0;
}
// Texts keep CR between lines: a line feed after a CR is dropped.
QString Lignes_cr(QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\r")); }

// Compares names without regard to case. The readers call it first so that a database without the
// table gives an empty list instead of a failing statement.
bool Table_presente(platform::Connexion& base, const QString& table) {
    for (const QString& t : base.Tables())
        if (t.compare(table, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Runs `ecrit` in one transaction; a refusal is journaled and leaves the rows as they were.
template <class F>
bool En_transaction(const QString& quoi, F&& ecrit) {
    // `ecrit` must run its statements on the connection it is given, the one the transaction is
    // open on. When a statement throws, Valide is skipped and the transaction is destroyed
    // unvalidated. Only platform::Erreur_base is turned into false; another exception goes through
    // to the caller.
    try {
        platform::Connexion& base = Base_propre();
        platform::Transaction transaction(base);
        ecrit(base);
        transaction.Valide();
        return true;
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(quoi + QStringLiteral(" impossible : ") + e.description);
        return false;
    }
}

}  // namespace

void Lit_masques(int code_usine) {
    foundation::Ecrit_journal(QStringLiteral("Avant Lit_masques"));
    // Emptied before the table test and the query, so that masks of a factory read earlier never
    // remain, even when the reading fails.
    masques.clear();
    try {
        platform::Connexion& base = Base_propre();
        if (Table_presente(base, QStringLiteral("MASQUE"))) {
            auto r = Requete_journalisee(
                base, QStringLiteral("Select * from MASQUE where CODE_USINE = ? order by NOM_MASQUE"), {code_usine});
            // The values are matched to Type_masque by position, so they must follow the order of
            // its fields, with the ratio first and the name last.
            for (; !r->Fin(); r->Suivant())
                masques.push_back({Reel(*r, "RAPPORTXY"), Reel(*r, "XPOURCENT"), Reel(*r, "YPOURCENT"),
                                   Reel(*r, "LARGEUR"), Reel(*r, "HAUTEUR"), Texte(*r, "NOM_MASQUE")});
        }
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Lecture des masques impossible : ") + e.description);
    }
    // Reached after a failure as well, since the catch above does not return.
    foundation::Ecrit_journal(QStringLiteral("Après Lit_masques"));
}

// Nothing tells the caller whether the mask was found: with no row, the mask loaded before stays
// in masque_courant. A caller that must know the difference has to reset masque_courant
// beforehand.
void Lit_zone_masque(int code_usine, int no_masque) {
    try {
        auto r = Requete_journalisee(Base_propre(),
                                     QStringLiteral("Select * from MASQUE where CODE_USINE = ? and NO_MASQUE = ?"),
                                     {code_usine, no_masque});
        if (!r->Fin())
            masque_courant = {Reel(*r, "RAPPORTXY"), Reel(*r, "XPOURCENT"), Reel(*r, "YPOURCENT"),
                              Reel(*r, "LARGEUR"),   Reel(*r, "HAUTEUR"),   Texte(*r, "NOM_MASQUE")};
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Lecture du masque impossible : ") + e.description);
    }
}

void Lit_textes_masque(int code_usine, int no_masque) {
    // Cleared before the early return below, so a missing MASQUE_TEXTE table leaves no texts
    // rather than those of the mask read before.
    textes_masque.clear();
    try {
        platform::Connexion& base = Base_propre();
        if (!Table_presente(base, QStringLiteral("MASQUE_TEXTE"))) return;
        auto r = Requete_journalisee(
            base, QStringLiteral("Select * from MASQUE_TEXTE where CODE_USINE = ? and NO_MASQUE = ? order by NO_TEXTE"),
            {code_usine, no_masque});
        // Rows come in NO_TEXTE order, which is the list order that Ecrit_textes_masque numbered.
        // Line ends are normalised on the way in: "A\r\nB" is held as "A\rB". The braces follow
        // the field order of Type_texte_masque.
        for (; !r->Fin(); r->Suivant())
            textes_masque.push_back({Reel(*r, "XPOURCENT"), Reel(*r, "YPOURCENT"), Reel(*r, "LARGEUR"),
                                     Reel(*r, "HAUTEUR"), int16_t(Entier(*r, "ANGLE")), Lignes_cr(Texte(*r, "TEXTE")),
                                     Texte(*r, "POLICE"), Reel(*r, "TAILLE"), Booleen(*r, "GRAS"),
                                     Booleen(*r, "ITALIQUE"), Booleen(*r, "SOULIGNE"), Booleen(*r, "CODE_BARRE"),
                                     int16_t(Entier(*r, "TYPE_CODE_BARRE"))});
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Lecture des textes du masque interrompue : ") + e.description);
    }
}

void Lit_logos_masque(int code_usine, int no_masque) {
    // Same scheme as the texts: cleared first, then read in NO_LOGO order, which gives back the
    // order in which Ecrit_logos_masque saved the list.
    logos_masque.clear();
    try {
        platform::Connexion& base = Base_propre();
        if (!Table_presente(base, QStringLiteral("MASQUE_LOGO"))) return;
        auto r = Requete_journalisee(
            base, QStringLiteral("Select * from MASQUE_LOGO where CODE_USINE = ? and NO_MASQUE = ? order by NO_LOGO"),
            {code_usine, no_masque});
        for (; !r->Fin(); r->Suivant())
            logos_masque.push_back({Reel(*r, "XPOURCENT"), Reel(*r, "YPOURCENT"), Reel(*r, "LARGEUR"),
                                    Reel(*r, "HAUTEUR"), Texte(*r, "CHEMIN")});
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Lecture des logos du masque interrompue : ") + e.description);
    }
}

// A failed reading gives 0 just like an unknown name, so 0 does not prove that the name is free.
// The search is limited to the current factory; the same name may exist in another one.
int16_t Renvoie_no_masque(const QString& nom_masque) {
    try {
        auto r = Requete_journalisee(
            Base_propre(), QStringLiteral("Select No_masque from MASQUE where CODE_USINE = ? and NOM_MASQUE = ?"),
            {int(CODE_USINE), nom_masque});
        return r->Fin() ? 0 : int16_t(r->Valeur(0).toInt());
    } catch (const platform::Erreur_base&) {
        return 0;
    }
}

QString Renvoie_nom_masque(int no_masque) {
    try {
        auto r = Requete_journalisee(
            Base_propre(), QStringLiteral("Select Nom_masque from MASQUE where CODE_USINE = ? and NO_MASQUE = ?"),
            {int(CODE_USINE), no_masque});
        // An empty text stands for no such mask, a Null name or, through the catch, a failed
        // reading.
        return r->Fin() ? QString() : r->Valeur(0).toString();
    } catch (const platform::Erreur_base&) {
        return {};
    }
}

int16_t Renvoie_no_masque_libre() {
    try {
        auto r = Requete_journalisee(Base_propre(), QStringLiteral("Select Max(NO_MASQUE) from MASQUE"));
        // Max on an empty table still returns one row, holding Null, which converts to 0 and gives
        // 1. With 41 as the highest number the result is 42. The number is not reserved: a second
        // call before the mask is written returns the same one.
        return int16_t((r->Fin() ? 0 : r->Valeur(0).toInt()) + 1);
    } catch (const platform::Erreur_base&) {
        return 0;
    }
}

bool Ecrit_zone_masque(int code_usine, int no_masque) {
    return En_transaction(QStringLiteral("Enregistrement du masque"), [&](platform::Connexion& base) {
        // Deleting first makes one path serve both a new mask, where nothing is deleted, and an
        // existing one. Both statements share the transaction, so a refused insert does not lose
        // the old row.
        Execute_journalise(base, QStringLiteral("Delete from MASQUE where CODE_USINE = ? and NO_MASQUE = ?"),
                           {code_usine, no_masque});
        const Type_masque& m = masque_courant;
        // The bound values follow the column list of the statement, not the field order of
        // Type_masque: here the ratio comes last.
        Execute_journalise(
            base,
            QStringLiteral("Insert into MASQUE(CODE_USINE,NO_MASQUE,NOM_MASQUE,XPOURCENT,YPOURCENT,LARGEUR,"
                           "HAUTEUR,RAPPORTXY) values (?,?,?,?,?,?,?,?)"),
            {code_usine, no_masque, m.nom_masque, m.x_pourcent, m.y_pourcent, m.largeur, m.hauteur, m.rapport_xy});
    });
}

bool Ecrit_textes_masque(int code_usine, int no_masque) {
    return En_transaction(QStringLiteral("Enregistrement des textes du masque"), [&](platform::Connexion& base) {
        Execute_journalise(base, QStringLiteral("Delete from MASQUE_TEXTE where CODE_USINE = ? and NO_MASQUE = ?"),
                           {code_usine, no_masque});
        // Counts only the texts written. With three texts of which the second is blank, the stored
        // numbers are 1 and 2, without a gap. textes_masque itself keeps the blank one, so list
        // positions and NO_TEXTE may differ until the texts are read again.
        int numero = 0;
        for (const Type_texte_masque& t : textes_masque) {
            if (t.texte.trimmed().isEmpty()) continue;
            Execute_journalise(
                base,
                QStringLiteral("Insert into MASQUE_TEXTE(CODE_USINE,NO_MASQUE,NO_TEXTE,XPOURCENT,YPOURCENT,LARGEUR,"
                               "HAUTEUR,ANGLE,TEXTE,POLICE,TAILLE,GRAS,ITALIQUE,SOULIGNE,CODE_BARRE,"
                               "TYPE_CODE_BARRE) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {code_usine, no_masque, ++numero, t.x_pourcent, t.y_pourcent, t.largeur, t.hauteur, int(t.angle),
                 t.texte, t.police, t.taille, Booleen_base(t.gras), Booleen_base(t.italique), Booleen_base(t.souligne),
                 Booleen_base(t.code_barre), int(t.type_code_barre)});
        }
    });
}

bool Ecrit_logos_masque(int code_usine, int no_masque) {
    return En_transaction(QStringLiteral("Enregistrement des logos du masque"), [&](platform::Connexion& base) {
        Execute_journalise(base, QStringLiteral("Delete from MASQUE_LOGO where CODE_USINE = ? and NO_MASQUE = ?"),
                           {code_usine, no_masque});
        // Unlike the texts, no logo is left out, even with an empty path, so the numbers match the
        // list positions plus one. An empty list just removes the stored logos.
        int numero = 0;
        for (const Type_logo_masque& l : logos_masque)
            Execute_journalise(
                base,
                QStringLiteral("Insert into MASQUE_LOGO(CODE_USINE,NO_MASQUE,NO_LOGO,XPOURCENT,YPOURCENT,LARGEUR,"
                               "HAUTEUR,CHEMIN) values (?,?,?,?,?,?,?,?)"),
                {code_usine, no_masque, ++numero, l.x_pourcent, l.y_pourcent, l.largeur, l.hauteur, l.chemin});
    });
}

bool Supprime_masque(int code_usine, int no_masque) {
    return En_transaction(QStringLiteral("Suppression du masque"), [&](platform::Connexion& base) {
        // Logos and texts go before the mask they belong to. The table name cannot be a bound
        // value, so it is put into the statement from this fixed list; the two numbers are bound.
        for (const char* table : {"MASQUE_LOGO", "MASQUE_TEXTE", "MASQUE"})
            Execute_journalise(
                base, QStringLiteral("Delete from %1 where CODE_USINE = ? and NO_MASQUE = ?").arg(QLatin1String(table)),
                {code_usine, no_masque});
    });
}

}  // namespace factories
