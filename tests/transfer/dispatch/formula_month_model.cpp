/*
 * Reads the formula names and versions out of files sent to a factory and checks, arrival by
 * arrival, that a step never gets an older version or the same one twice in one event.
 * Formules_du_fichier refuses the whole file on the first anomaly; Receptions then keeps three
 * tables: highest version held, formulas per event, and number of receptions. Journal_lu turns the
 * FTP server's journal into arrivals with their contents, and Fichiers_lus tells whether a file on
 * disk has changed since it was last looked at. Both remember what they have seen, so one instance
 * must serve from call to call.
 */
#include "transfer/dispatch/formula_month_model.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "formula/rje/rje_file.h"
#include "platform/text/textfile.h"

namespace mois_formules {

namespace {

// "ALIMENT k Vv" or "ALIMENT k Vv+SUPPL".
std::optional<Formule_vue> Lit_nom(const QString& nom) {
    static const QRegularExpression forme(QStringLiteral("^ALIMENT (\\d+) V(\\d+)(?:\\+([A-Z]+))?$"));
    const auto m = forme.match(nom.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // The captures are taken in the order 1, 3, 2 because the supplement comes before the version
    // in the struct. Without a supplement, capture 3 is empty, and a number too large for an int
    // becomes 0.
    return Formule_vue{m.captured(1).toInt(), m.captured(3), m.captured(2).toInt()};
}

// The lines of a file, without their CR LF; nothing when a line ends otherwise or the file does not
// end with one.
std::optional<QStringList> Lignes(const QByteArray& octets) {
    if (octets.isEmpty() || !octets.endsWith("\r\n")) return std::nullopt;
    // The final CR LF is removed before the split, otherwise the list would end with an extra
    // empty line.
    QStringList lignes = platform::Decode_windows(octets.chopped(2)).split(QStringLiteral("\r\n"));
    for (const QString& l : lignes)
        if (l.contains(QLatin1Char('\n')) || l.contains(QLatin1Char('\r'))) return std::nullopt;
    return lignes;
}

// Each line's last character is its type, 1 to 6. A 1 opens a formula and a 6 closes it; a 1
// inside an open formula, or a 6 without one, refuses the file.
std::optional<std::vector<Formule_vue>> Rje(const QStringList& lignes) {
    std::vector<Formule_vue> formules;
    int ouvertes = 0;
    QChar precedent;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QString& l = lignes[i];
        if (l.isEmpty()) return std::nullopt;
        const QChar type = l.back();
        if (type < QLatin1Char('1') || type > QLatin1Char('6')) return std::nullopt;
        if (type == QLatin1Char('1')) {
            if (ouvertes != 0 || i + 1 >= lignes.size()) return std::nullopt;
            // The name is not on the type 1 line but in field 3 of the line after it, hence the
            // bounds check just above.
            const auto f = Lit_nom(formula::Decoupe_ligne_rje(lignes[i + 1]).champs[3]);
            if (!f) return std::nullopt;
            formules.push_back(*f);
            ouvertes = 1;
        } else if (type == QLatin1Char('6')) {
            if (ouvertes != 1) return std::nullopt;
            ouvertes = 0;
        }
        precedent = type;
    }
    // The last line must itself be a 6: ouvertes alone would let through lines of type 2 to 5
    // trailing after the last closed formula.
    if (ouvertes != 0 || precedent != QLatin1Char('6') || formules.empty()) return std::nullopt;
    return formules;
}

// One line per formula, with exactly 66 fields, so 65 bars. The version stands twice, alone in
// field 1 and inside the name in field 2, and both must agree: "7" goes with V7, "07" does not.
std::optional<std::vector<Formule_vue>> Lim(const QStringList& lignes) {
    std::vector<Formule_vue> formules;
    for (const QString& l : lignes) {
        const QStringList champs = l.split(QLatin1Char('|'));
        if (champs.size() != 66) return std::nullopt;
        const auto f = Lit_nom(champs[2]);
        if (!f || champs[1] != QString::number(f->v)) return std::nullopt;
        formules.push_back(*f);
    }
    return formules;
}

// A formula takes 3 + 2 * 30 = 63 lines, so 126 lines make two formulas. The remainder check also
// keeps the reads at i + 1 and i + 2 inside the list.
std::optional<std::vector<Formule_vue>> Dat(const QStringList& lignes) {
    constexpr int par_formule = 3 + 2 * 30;
    if (lignes.size() % par_formule != 0) return std::nullopt;
    std::vector<Formule_vue> formules;
    for (qsizetype i = 0; i < lignes.size(); i += par_formule) {
        const auto f = Lit_nom(lignes[i + 1]);
        // Here the version is padded to three digits: V7 needs "007".
        if (!f || lignes[i + 2] != QStringLiteral("%1").arg(f->v, 3, 10, QLatin1Char('0'))) return std::nullopt;
        formules.push_back(*f);
    }
    return formules;
}

}  // namespace

QString Nom(const Formule_vue& f) {
    const QString nom = QStringLiteral("ALIMENT %1 V%2").arg(f.k).arg(f.v);
    return f.supplementation.isEmpty() ? nom : nom + QLatin1Char('+') + f.supplementation;
}

// For k = 12 and v = 3 without supplement, this gives "35000012/3 (ALIMENT 12 V3)".
QString Affichee(const Formule_vue& f) { return QStringLiteral("%1/%2 (").arg(35000000 + f.k).arg(f.v) + Nom(f) + ')'; }

// The first line alone chooses the reader. Dat is the fallback, so unknown content ends there and
// is refused by its line count or its names.
std::optional<std::vector<Formule_vue>> Formules_du_fichier(const QByteArray& octets) {
    const auto lignes = Lignes(octets);
    if (!lignes || lignes->isEmpty()) return std::nullopt;
    const QString& premiere = lignes->front();
    if (premiere.endsWith(QLatin1Char('1')) && premiere.size() >= 80) return Rje(*lignes);
    if (premiere.contains(QLatin1Char('|'))) return Lim(*lignes);
    return Dat(*lignes);
}

// Unlike Lit_nom, the pattern is not anchored: names are found anywhere in free text, and the set
// merges repeats.
std::set<Formule_vue> Noms_dans(const QString& texte) {
    static const QRegularExpression forme(QStringLiteral("ALIMENT (\\d+) V(\\d+)(?:\\+([A-Z]+))?"));
    std::set<Formule_vue> noms;
    for (auto it = forme.globalMatch(texte); it.hasNext();) {
        const auto m = it.next();
        noms.insert({m.captured(1).toInt(), m.captured(3), m.captured(2).toInt()});
    }
    return noms;
}

// An unreadable file gives a single fault and leaves the tables untouched.
QStringList Receptions::Recoit(const Etape_usine& etape, const QString& ou, const QByteArray& octets, bool primaire,
                               int evenement) {
    const auto formules = Formules_du_fichier(octets);
    if (!formules)
        return {QStringLiteral("usine %1 (%2) : fichier incomplet sous son nom : %3 (%4 octets)")
                    .arg(etape.first)
                    .arg(etape.second, ou)
                    .arg(octets.size())};
    return Recoit_formules(etape, ou, *formules, primaire, evenement);
}

QStringList Receptions::Recoit_formules(const Etape_usine& etape, const QString& ou,
                                        const std::vector<Formule_vue>& formules, bool primaire, int evenement) {
    QStringList fautes;
    const QString usine = QStringLiteral("usine %1 (%2)").arg(etape.first).arg(etape.second);
    auto& tenues_etape = tenues[etape];
    std::vector<Formule_vue>& recues = par_evenement[{etape, evenement}];
    for (const Formule_vue& f : formules) {
        // The version is held per k and supplement, so the same k with another supplement is
        // followed apart. A first reception starts from 0.
        int& tenue = tenues_etape[{f.k, f.supplementation}];
        if (f.v < tenue)
            fautes << QStringLiteral("%1 : reçoit %2 dans %3 alors qu'elle a déjà la version %4")
                          .arg(usine, Affichee(f), ou)
                          .arg(tenue);
        // The maximum keeps an old version from lowering what is held: with 3 held, receiving 2 is
        // a fault and 3 stays. Receiving 3 again is no fault at this point.
        tenue = std::max(tenue, f.v);
        // A non-primary reception only updates the version held; it enters neither the event's
        // list nor the counts.
        if (!primaire) continue;
        if (std::find(recues.begin(), recues.end(), f) != recues.end())
            fautes << QStringLiteral("%1 : reçoit %2 deux fois d'un même envoi (%3)").arg(usine, Affichee(f), ou);
        // A duplicate is reported but still recorded, so Fois_recue then returns 2.
        recues.push_back(f);
        ++fois[etape][f];
    }
    return fautes;
}

int Receptions::Version_tenue(const Etape_usine& etape, int k, const QString& supplementation) const {
    const auto e = tenues.find(etape);
    if (e == tenues.end()) return 0;
    const auto f = e->second.find({k, supplementation});
    return f == e->second.end() ? 0 : f->second;
}

int Receptions::Fois_recue(const Etape_usine& etape, const Formule_vue& f) const {
    const auto e = fois.find(etape);
    if (e == fois.end()) return 0;
    const auto n = e->second.find(f);
    return n == e->second.end() ? 0 : n->second;
}

// Relies on the counts, hence on primary receptions only, and accepts any supplement.
bool Receptions::Tenue_en_usine(int k, int v) const {
    for (const auto& [etape, formules] : fois) {
        if (etape.second != QLatin1String("usine")) continue;
        for (const auto& [f, n] : formules)
            if (f.k == k && f.v == v && n > 0) return true;
    }
    return false;
}

std::vector<Formule_vue> Receptions::Recues_pendant(const Etape_usine& etape, int evenement) const {
    const auto r = par_evenement.find({etape, evenement});
    return r == par_evenement.end() ? std::vector<Formule_vue>{} : r->second;
}

// Resumes at lus, where the previous call stopped, so each journal entry is handled once.
// sur_serveur mirrors the contents by name, since a rename or a pickup is given the contents known
// from earlier entries.
std::vector<Arrivee_ftp> Journal_lu::Nouvelles(const testsupport::Serveur_ftp& serveur) {
    std::vector<Arrivee_ftp> arrivees;
    const std::vector<testsupport::Evenement_ftp> journal = serveur.Journal();
    for (; lus < journal.size(); ++lus) {
        const testsupport::Evenement_ftp& e = journal[lus];
        if (e.genre == QLatin1String("STOR") || e.genre == QLatin1String("INCOMPLET")) {
            sur_serveur[e.nom] = e.contenu;
            arrivees.push_back({e.nom, e.contenu, e.genre == QLatin1String("INCOMPLET"), false, lus});
        } else if (e.genre == QLatin1String("RNTO")) {
            const auto ancien = sur_serveur.find(e.nom);
            // The contents are copied before the erase, which invalidates the iterator, and the
            // old name goes before the new one is written, so renaming a file to itself keeps it.
            // An unknown name gives empty contents.
            const QByteArray contenu = ancien == sur_serveur.end() ? QByteArray() : ancien->second;
            if (ancien != sur_serveur.end()) sur_serveur.erase(ancien);
            sur_serveur[e.autre] = contenu;
            arrivees.push_back({e.autre, contenu, false, false, lus});
        } else if (e.genre == QLatin1String("DELE")) {
            // A deletion updates the mirror but produces no arrival.
            sur_serveur.erase(e.nom);
        } else if (e.genre == QLatin1String("EMPORTE")) {
            const auto pris = sur_serveur.find(e.nom);
            const QByteArray contenu = pris == sur_serveur.end() ? QByteArray() : pris->second;
            if (pris != sur_serveur.end()) sur_serveur.erase(pris);
            arrivees.push_back({e.nom, contenu, false, true, lus});
        }
    }
    return arrivees;
}

bool Fichiers_lus::Nouveau(const QString& chemin) {
    QFile f(chemin);
    // A file that cannot be opened is not recorded, so a later call can still report it as new.
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QFileInfo info(chemin);
    const QByteArray signature = QByteArray::number(info.size()) + ' ' +
                                 QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' +
                                 QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
    // A path never seen gets an empty entry, which differs from any signature, so its first
    // reading counts as new. The same bytes rewritten with another modification time count as new
    // too.
    QByteArray& vue = signatures[chemin];
    if (vue == signature) return false;
    vue = signature;
    return true;
}

}  // namespace mois_formules
