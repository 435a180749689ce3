/*
 * Turns the tab-separated lines of a factory's summary into days and quantities, adds them up,
 * filters them by date, and writes or prints the result. Jour_synthese reads a line's day for the
 * totals and for both purge filters, so the three agree on what counts as a date. The functions
 * keep no state: the caller passes in the lines and today's date and gets new lists back, its own
 * left untouched. Date_purge, Ecrit_synthese and Imprime_synthese tell the user of a refusal or
 * failure themselves, so a caller only has to stop.
 */
#include "production/summary/retrieval_summary.h"

#include <QDir>
#include <algorithm>

#include "foundation/services/date_helpers.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "platform/ui/printing.h"

namespace production {

namespace {

const QString tabulation = QStringLiteral("\t");

// The number in a quantity field, read by Val once the blanks around it are gone and
// Remplace_virgule has been applied.
double Quantite(const QString& champ) {
    QString t = champ.trimmed();
    return platform::Val(foundation::Remplace_virgule(t));
}

// A line's tabs as blanks up to the next multiple of 8, for a print in a fixed-pitch font.
QString Sans_tabulations(const QString& ligne) {
    // The column is the length built so far, not the position in the source line. After 10
    // characters a tab adds 6 blanks and reaches 16; after exactly 8 it adds a full 8, so two
    // fields never touch.
    QString r;
    for (const QChar c : ligne) {
        if (c == QLatin1Char('\t'))
            r += QString(8 - r.size() % 8, QLatin1Char(' '));
        else
            r += c;
    }
    return r;
}

}  // namespace

QString Total_jour::Texte() const {
    return jour + tabulation + platform::Format_nombre(total, QStringLiteral("0.000"));
}

// Only the text before the first tab is read, and a time given with the day is dropped, so two
// files of one day compare equal.
std::optional<QDate> Jour_synthese(const QString& ligne) {
    const auto d = foundation::Lit_date_texte(ligne.section(QLatin1Char('\t'), 0, 0).trimmed());
    if (!d) return std::nullopt;
    return d->date();
}

std::vector<Total_jour> Totaux_par_jour(const QStringList& lignes) {
    std::vector<Total_jour> totaux;
    for (const QString& ligne : lignes) {
        const QStringList champs = ligne.split(QLatin1Char('\t'));
        if (champs.size() < 3) continue;
        const auto jour = Jour_synthese(ligne);
        // Dates are rewritten year first, so that one day written in two ways falls under one key
        // and the text order of the keys is the order of the days.
        const QString cle = jour ? jour->toString(QStringLiteral("yyyy/MM/dd")) : champs[0].trimmed();
        // A total is added to with the value the list shows: three decimals.
        const double valeur = platform::Val(platform::Format_nombre(Quantite(champs[2]), QStringLiteral("0.000")));
        auto it = std::find_if(totaux.begin(), totaux.end(), [&](const Total_jour& t) { return t.jour == cle; });
        if (it == totaux.end())
            totaux.push_back({cle, valeur});
        else
            it->total += valeur;
    }
    // A plain text comparison is enough for the dated keys because of their fixed yyyy/MM/dd
    // width; fields that are no date are placed by their text among them.
    std::stable_sort(totaux.begin(), totaux.end(),
                     [](const Total_jour& a, const Total_jour& b) { return a.jour < b.jour; });
    return totaux;
}

// With totals of 10, 20 and 30, the selection {0, 2} gives 40, while {1} gives 60, the sum of all,
// since one day alone does not count as a selection. An index outside the totals is skipped.
double Total_general(const std::vector<Total_jour>& totaux, const std::vector<int>& selection) {
    double total = 0;
    if (selection.size() >= 2) {
        for (const int i : selection)
            if (i >= 0 && i < int(totaux.size())) total += totaux[size_t(i)].total;
    } else {
        for (const Total_jour& t : totaux) total += t.total;
    }
    return total;
}

std::optional<QDate> Date_purge(const QString& texte, const QDate& aujourdhui) {
    const auto d = foundation::Lit_date_texte(texte.trimmed());
    if (!d) {
        platform::MsgBox(QStringLiteral("Saisissez une date de purge correcte !"));
        return std::nullopt;
    }
    // The limit day itself is accepted: on 31 May, 30 April passes and 1 May is refused.
    if (d->date() > aujourdhui.addDays(-31)) {
        platform::MsgBox(QStringLiteral("Impossible de purger à moins d'un mois !"));
        return std::nullopt;
    }
    return d->date();
}

QStringList Lignes_purgees(const QStringList& lignes, const QDate& purge) {
    QStringList r;
    for (const QString& l : lignes) {
        const auto jour = Jour_synthese(l);
        if (jour && *jour >= purge) r << l;
    }
    return r;
}

QStringList Lignes_enregistrees(const QStringList& lignes, const QString& texte_purge, const QDate& aujourdhui) {
    const auto purge = foundation::Lit_date_texte(texte_purge.trimmed());
    // The same 31-day limit as in Date_purge, but without a message: a missing or too recent date
    // just leaves the lines as they are. The two tests must change together.
    if (!purge || purge->date() > aujourdhui.addDays(-31)) return lignes;
    QStringList r;
    for (const QString& l : lignes) {
        const auto jour = Jour_synthese(l);
        if (!jour || *jour >= purge->date()) r << l;
    }
    return r;
}

// False tells the window to stop: it then keeps its list as it was and stays open.
bool Ecrit_synthese(const QString& chemin, const QStringList& lignes) {
    if (platform::Ecrit_fichier_windows(chemin, lignes)) return true;
    platform::MsgBox(QStringLiteral("Impossible d'écrire le fichier ") + QDir::toNativeSeparators(chemin) +
                     QStringLiteral(" !"));
    return false;
}

bool Imprime_synthese(const QStringList& lignes, bool par_jour, const QString& nom_usine, const QDate& aujourdhui) {
    platform::Police p;
    // A fixed-pitch font is required, because Sans_tabulations aligns the columns by counting
    // characters.
    p.nom = QStringLiteral("Courier New");
    p.taille = 12;
    p.gras = true;
    platform::Fixe_police(p);
    platform::Imprime_ligne(par_jour ? QStringLiteral("Synthèse des récupérations de fabrication")
                                     : QStringLiteral("Détail des fichiers de récupération de fabrication"));
    platform::Imprime_ligne(QStringLiteral("pour l'usine ") + nom_usine + QStringLiteral(" au ") +
                            aujourdhui.toString(QStringLiteral("dd/MM/yyyy")));
    platform::Imprime_ligne(QString());
    p.taille = 10;
    p.gras = false;
    platform::Fixe_police(p);
    // Ten weeks of a factory's files take several pages: each line is printed whole.
    for (const QString& l : lignes) platform::Imprime_ligne(Sans_tabulations(l));
    // The outcome of the print is read once, here, after the last line has been sent; until then
    // no line is checked.
    if (!platform::Fin_document()) {
        foundation::Ecrit_journal(QStringLiteral("Impression de la synthèse : ") + platform::Erreur_impression());
        platform::MsgBox(QStringLiteral("Impression impossible : ") + platform::Erreur_impression());
        return false;
    }
    platform::MsgBox(QStringLiteral("Impression terminée !"));
    return true;
}

}  // namespace production
