/*
 * Gives the evidence by which a line, a file name or a set of dated lines is judged to be the same
 * as, or to follow from, another. The helpers keep no state: they work on their arguments alone
 * and leave the decision to their caller. For a line, one key is taken from its whole content and
 * a looser one with its quantities blanked, and a further test says whether it holds anything
 * telling besides. For files, names are compared by how one extends the other, and contents by
 * day.
 */
#include "production/text_files/file_evidence.h"

#include <algorithm>

#include "production/file_memory/remembered_lines.h"

namespace production::depot {

QString Premiere_ligne(const QString& texte) { return texte.section(QLatin1Char('\n'), 0, 0).trimmed(); }

// The digits read year, month, day, so integers sort as the dates do: 7 March 2024 gives 20240307,
// which Jour_date splits back into 2024, 3 and 7.
int32_t Jour_entier(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }
QDate Jour_date(int32_t j) { return QDate(j / 10000, (j / 100) % 100, j % 100); }
QString Jour_texte(int32_t j) { return Jour_date(j).toString(QStringLiteral("dd/MM/yyyy")); }

QString Inode(const QString& identite) { return identite.section(QLatin1Char(':'), -1); }
// Only the part after the last colon counts, so "a:12" and "b:12" match; an empty identity matches
// nothing, not even another empty one.
bool Meme_identite(const QString& a, const QString& b) { return !a.isEmpty() && Inode(a) == Inode(b); }

QString Nom_vu(const QString& nom) { return nom.section(QLatin1Char('/'), 0, 0); }

// A WUP line's content takes in the seed and its product line, so the same text under another
// product is another line. `produit` counts from 1; out of range, value() gives an empty product
// line.
QByteArray Contenu_lu(bool wup, const QByteArray& graine, const QStringList& lignes, const Ligne_lue& lue) {
    if (!wup) return Contenu_ligne(lue.texte);
    return Contenu_ligne(QString::fromLatin1(graine) + QLatin1Char('\n') + lignes.value(lue.produit - 1) +
                         QLatin1Char('\n') + lue.texte);
}

QByteArray Gabarit_lu(const Format_depot& format, const QByteArray& graine, const QStringList& lignes,
                      const Ligne_lue& lue) {
    QString texte = lue.texte;
    if (format.frmm) {
        const Colonnes_frmm d = Disposition_frmm(format.code_usine);
        const Champs_frmm c = Decoupe_ligne_frmm(texte, format.code_usine);
        const QString blanc(Colonnes_frmm::largeur_quantite, QLatin1Char(' '));
        // The first quantity is blanked only when it repeats the second; one that differs stays
        // and tells lines apart. Blanks of equal width keep the later columns in place.
        if (c.quantite.trimmed() == c.quantite_bis.trimmed()) texte.replace(d.quantite() - 1, blanc.size(), blanc);
        texte.replace(d.quantite_bis() - 1, blanc.size(), blanc);
        texte.replace(d.code_bis() - 1, d.largeur_code, QString(d.largeur_code, QLatin1Char(' ')));
        return Contenu_ligne(texte);
    }
    if (format.lim) {
        QStringList champs = texte.split(QLatin1Char('|'));
        for (qsizetype k : {5, 8})
            if (k < champs.size()) champs[k].clear();
        return Contenu_ligne(champs.join(QLatin1Char('|')));
    }
    return Contenu_ligne(QString::fromLatin1(graine) + QLatin1Char('\n') + lignes.value(lue.produit - 1) +
                         QLatin1Char('\n') + texte.left(43));
}

bool Distincte(const Format_depot& format, const Ligne_lue& lue) {
    const auto marque = [](const QString& t) {
        return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber(); });
    };
    if (format.frmm) {
        const Champs_frmm c = Decoupe_ligne_frmm(lue.texte, format.code_usine);
        return (c.code_bis.trimmed() != c.code.trimmed() && marque(c.code_bis)) ||
               (c.quantite.trimmed() != c.quantite_bis.trimmed() && marque(c.quantite));
    }
    if (format.lim) {
        const QStringList champs = lue.texte.split(QLatin1Char('|'));
        for (qsizetype k = 0; k < champs.size(); ++k)
            if ((k == 0 || k == 3 || k == 4 || k >= 9) && marque(champs[k])) return true;
        return false;
    }
    return marque(lue.texte.left(43));
}

// The addition may follow the whole name (PROD.TXT.1) or stand before the extension (PROD_1.TXT).
// Fewer than four digits after a digit make another number: LOT12.TXT does not derive from
// LOT1.TXT, but LOT120240307.TXT does.
bool Nom_derive(const QString& nom, const QString& de) {
    if (nom.size() <= de.size()) return false;
    const auto autre_numero = [](const QString& tige, const QString& ajout) {
        if (tige.isEmpty() || !tige.back().isDigit() || ajout.isEmpty() || !ajout.front().isDigit()) return false;
        qsizetype chiffres = 0;
        while (chiffres < ajout.size() && ajout[chiffres].isDigit()) ++chiffres;
        return chiffres < 4;
    };
    if (nom.startsWith(de, Qt::CaseInsensitive)) return !autre_numero(de, nom.mid(de.size()));
    const qsizetype point = de.lastIndexOf(QLatin1Char('.'));
    const QString tige = point < 0 ? de : de.left(point), extension = point < 0 ? QString() : de.mid(point);
    return nom.startsWith(tige, Qt::CaseInsensitive) && nom.endsWith(extension, Qt::CaseInsensitive) &&
           !autre_numero(tige, nom.mid(tige.size(), nom.size() - tige.size() - extension.size()));
}

// Equal names are not related here, since a derived name must be longer.
bool Noms_parents(const QString& a, const QString& b) {
    const QString x = a.section(QLatin1Char('/'), 0, 0), y = b.section(QLatin1Char('/'), 0, 0);
    return Nom_derive(x, y) || Nom_derive(y, x);
}

std::optional<QDate> Jour_wup_d_avant(const QString& nom, const QDateTime& date_fichier, const QDate& aujourdhui) {
    const QDate reference =
        date_fichier.isValid() && date_fichier.date() < aujourdhui ? date_fichier.date() : aujourdhui;
    const QString jour = nom.mid(4, 2), mois = nom.mid(6, 2);
    bool j = false, m = false;
    const int n_jour = jour.toInt(&j), n_mois = mois.toInt(&m);
    if (!j || !m || jour.size() != 2 || mois.size() != 2) return std::nullopt;
    QDate date(reference.year(), n_mois, n_jour);
    // The day must not be after the reference: 28/12 seen from 3 January 2025 becomes 28/12/2024.
    // A 29/02 invalid in both years tried gives nothing.
    if (!date.isValid() || date > reference) date = QDate(reference.year() - 1, n_mois, n_jour);
    if (!date.isValid()) return std::nullopt;
    return date;
}

// Entry k is the offset just after line k, and entry 0 the start: "ab\ncd\n" gives 0, 3, 6. `fin`
// must not exceed the size of the bytes.
std::vector<qint64> Fins_de_lignes(const QByteArray& octets, qint64 fin) {
    std::vector<qint64> fins{0};
    for (qsizetype i = 0; i < fin; ++i)
        if (octets[i] == '\n') fins.push_back(i + 1);
    return fins;
}

// Days may drop off the front only: a day of `tot` missing from `tard` must precede its first day,
// and a shared day must keep all its lines. Days 1 to 3 can come before 2 to 4; an empty side
// proves nothing.
bool Avant(const Jours_lignes& tot, const Jours_lignes& tard) {
    if (tot.empty() || tard.empty()) return false;
    const int32_t premier = tard.begin()->first;
    return std::all_of(tot.begin(), tot.end(), [&](const auto& jour) {
        const auto j = tard.find(jour.first);
        if (j == tard.end()) return jour.first < premier;
        return std::includes(j->second.begin(), j->second.end(), jour.second.begin(), jour.second.end());
    });
}

}  // namespace production::depot
