#include "transfer/dispatch/delivery_journal.h"


#include <QFileInfo>
#include <QUrl>
#include <algorithm>

#include "platform/system/clock.h"
#include "platform/system/file_identity.h"
#include "platform/text/textfile.h"

namespace transfer {

namespace {

QByteArray Controle(const QByteArray& texte) { return platform::Empreinte_sha256(texte).left(16); }

QString Heure() { return platform::Maintenant().toString(Qt::ISODate); }

void Ajoute_unique(QStringList& liste, const QString& valeur) {
    if (!liste.contains(valeur)) liste << valeur;
}

}  // namespace

std::optional<Empreinte_fichier> Empreinte(const QString& chemin) {
    const QString identite = platform::Identite_fichier(chemin);
    if (identite.isEmpty()) return std::nullopt;
    const auto octets = platform::Lit_fichier_octets(chemin);
    if (!octets) return std::nullopt;
    // Read again after its bytes: a file written while it was read is not taken for the copy read.
    if (platform::Identite_fichier(chemin) != identite) return std::nullopt;
    return Empreinte_fichier{identite, Empreinte_octets(*octets)};
}

QString Empreinte_octets(const QByteArray& octets) { return QString::fromLatin1(platform::Empreinte_sha256(octets)); }

namespace {

// A file's identity without its number (its size and time of writing): a file written anew has
// another time, one put back with its time (restored, copied with its times) the same.
QStringView Sans_numero(const QString& identite) {
    const qsizetype fin_numero = identite.indexOf(QLatin1Char(':'));
    return QStringView(identite).mid(fin_numero + 1);
}

}  // namespace

bool Copie_notee::Est(const Empreinte_fichier& f) const {
    if (f.empreinte != empreinte) return false;
    const QStringView sans_numero = Sans_numero(f.identite);
    return std::any_of(identites.begin(), identites.end(),
                       [&](const QString& i) { return i == f.identite || Sans_numero(i) == sans_numero; });
}

bool Copie_notee::Livree_partout() const {
    if (destinations.isEmpty()) return false;
    for (const QString& d : destinations)
        if (!livree.contains(d)) return false;
    return true;
}

bool Copie_notee::Partie_partout() const {
    if (destinations.isEmpty()) return false;
    for (const QString& d : destinations)
        if (!Tenue_par(d)) return false;
    return true;
}

Journal_livraisons Journal_livraisons::Lit(const QString& dossier, const QString& nom) {
    Journal_livraisons j;
    j.dossier = dossier;
    j.nom = nom;
    const auto lu = platform::Lit_fichier_octets(j.Chemin());
    // There, but not to be read (another user's on a shared folder): not an empty journal.
    j.illisible = !lu && QFileInfo::exists(j.Chemin());
    const QByteArray contenu = lu.value_or(QByteArray());
    QList<QByteArray> lignes = contenu.split('\n');
    // What follows the last line end is a line a stop cut short: the step it noted is not known to
    // have been taken, and nothing else is wrong.
    j.fin_coupee = !lignes.takeLast().isEmpty();
    for (const QByteArray& ligne : lignes) {
        const qsizetype tab = ligne.lastIndexOf('\t');
        const QByteArray texte = tab > 0 ? ligne.left(tab) : QByteArray();
        if (tab <= 0 || ligne.mid(tab + 1) != Controle(texte)) {
            if (!ligne.isEmpty()) {
                ++j.illisibles;
                j.lignes_illisibles += ligne + '\n';
            }
            continue;
        }
        QStringList champs;
        for (const QByteArray& champ : texte.split('\t')) champs << QUrl::fromPercentEncoding(champ);
        j.Applique(champs);
    }
    return j;
}

void Journal_livraisons::Applique(const QStringList& champs) {
    const QString genre = champs.value(0);
    const QString id = champs.value(1);
    if (genre == QLatin1String("F") && champs.size() == 6) {
        bool lue = false;
        const qint64 taille = champs[2].toLongLong(&lue);
        if (lue) ajouts[id] = {id, taille, champs[3], champs[4], champs[5].split(QLatin1Char(','), Qt::SkipEmptyParts)};
        return;
    }
    if (genre == QLatin1String("C") && champs.size() == 8) {
        Copie_notee& c = copies[id];
        c.id = id;
        c.empreinte = champs[2];
        Ajoute_unique(c.identites, champs[3]);
        c.nom = champs[4];
        c.code = champs[5];
        c.langue = champs[6];
        c.destinations = champs[7].split(QLatin1Char(','), Qt::SkipEmptyParts);
        return;
    }
    const auto c = copies.find(id);
    if (c == copies.end()) return;
    if (genre == QLatin1String("A") && champs.size() == 3)
        Ajoute_unique(c->second.identites, champs[2]);
    else if (genre == QLatin1String("L") && (champs.size() == 4 || champs.size() == 5)) {
        Ajoute_unique(c->second.livree, champs[2]);
        if (champs.size() == 5) c->second.preuves[champs[2]] = champs[4];
    } else if (genre == QLatin1String("P") && champs.size() == 4)
        Ajoute_unique(c->second.en_attente, champs[2]);
    else if (genre == QLatin1String("R") && champs.size() == 4)
        c->second.en_attente.removeAll(champs[2]);
    else if (genre == QLatin1String("T") && champs.size() == 3)
        c->second.marquee = true;
    else if (genre == QLatin1String("O") && (champs.size() == 3 || champs.size() == 5)) {
        const QDateTime prise = QDateTime::fromString(champs[2], Qt::ISODateWithMs);
        if (prise.isValid()) c->second.origine = {prise, champs.value(3), champs.value(4)};
    }
}

namespace {

QByteArray Ligne(const QStringList& champs) {
    QByteArrayList codes;
    for (const QString& champ : champs) codes << QUrl::toPercentEncoding(champ);
    const QByteArray texte = codes.join('\t');
    return texte + '\t' + Controle(texte) + '\n';
}

QStringList Champs_ajout(const Ajout_note& a) {
    return {QStringLiteral("F"), a.chemin,      QString::number(a.taille_avant),
            a.empreinte_apres,   a.destination, a.copies.join(QLatin1Char(','))};
}

// The origin of a copy, when it is known.
std::optional<QStringList> Champs_origine(const Copie_notee& c) {
    if (!c.origine.prise.isValid()) return std::nullopt;
    QStringList champs{QStringLiteral("O"), c.id, c.origine.prise.toString(Qt::ISODateWithMs)};
    if (!c.origine.source.isEmpty()) champs << c.origine.source << c.origine.empreinte_source;
    return champs;
}

QStringList Champs_copie(const Copie_notee& c, const QString& identite) {
    return {QStringLiteral("C"),
            c.id,
            c.empreinte,
            identite,
            c.nom,
            c.code,
            c.langue,
            c.destinations.join(QLatin1Char(','))};
}

}  // namespace

bool Journal_livraisons::Ouvre() {
    notes = std::make_shared<platform::Fichier_notes>(Chemin());
    return notes->Ouvert();
}

bool Journal_livraisons::Ajoute(const QStringList& champs) {
    if (rassemblees) {
        Applique(champs);
        return true;
    }
    // A line a stop cut short goes first (written again without it): the note must not be glued to it.
    if (fin_coupee && !Reecrit_copies(copies)) return false;
    if ((!notes && !Ouvre()) || !notes->Ajoute(Ligne(champs))) return false;
    Applique(champs);
    return true;
}

Copie_notee* Journal_livraisons::Copie_du_fichier(const Empreinte_fichier& f) {
    for (auto& [id, c] : copies)
        if (c.Est(f)) return &c;
    return nullptr;
}

Copie_notee* Journal_livraisons::Copie(const QString& id) {
    const auto c = copies.find(id);
    return c == copies.end() ? nullptr : &c->second;
}

Copie_notee* Journal_livraisons::Inscrit(const QString& nom, const Empreinte_fichier& f, const QString& code,
                                         const QString& langue, const QStringList& destinations,
                                         const Origine_copie& origine) {
    Copie_notee c;
    if (const Copie_notee* connue = Copie_du_fichier(f))
        c = *connue;
    else
        c.id = Empreinte_octets((f.empreinte + QLatin1Char('\n') + f.identite).toUtf8()).left(32);
    c.empreinte = f.empreinte;
    c.nom = nom;
    c.code = code;
    c.langue = langue;
    c.destinations = destinations;
    if (!Ajoute(Champs_copie(c, f.identite))) return nullptr;
    // The text of a copy was taken once: the first time known stays.
    if (!c.origine.prise.isValid() && origine.prise.isValid()) {
        c.origine = origine;
        if (!Ajoute(*Champs_origine(c))) return nullptr;
    }
    return Copie(c.id);
}

bool Journal_livraisons::Note_autre_fichier(const QString& id, const QString& identite) {
    return Ajoute({QStringLiteral("A"), id, identite});
}

bool Journal_livraisons::Note_livree(const QString& id, const QString& destination, const QString& preuve) {
    QStringList champs{QStringLiteral("L"), id, destination, Heure()};
    if (!preuve.isEmpty()) champs << preuve;
    return Ajoute(champs);
}

bool Journal_livraisons::Note_en_attente(const QString& id, const QString& destination) {
    return Ajoute({QStringLiteral("P"), id, destination, Heure()});
}

bool Journal_livraisons::Note_retiree(const QString& id, const QString& destination) {
    return Ajoute({QStringLiteral("R"), id, destination, Heure()});
}

bool Journal_livraisons::Note_marquee(const QString& id) { return Ajoute({QStringLiteral("T"), id, Heure()}); }

bool Journal_livraisons::Note_ajout(const Ajout_note& ajout) { return Ajoute(Champs_ajout(ajout)); }

const Ajout_note* Journal_livraisons::Ajout(const QString& chemin) const {
    const auto a = ajouts.find(chemin);
    return a == ajouts.end() ? nullptr : &a->second;
}

bool Journal_livraisons::Reecrit_copies(std::map<QString, Copie_notee> gardees) {
    // An addition a stopped send made that its destination was never known to have, still in its
    // file as that send left it, is kept with its copies until a send carries it on (their label
    // files may have been written anew meanwhile: the same labels transferred again).
    const auto en_suspens = [this](const Ajout_note& a) {
        for (const QString& id : a.copies)
            if (const auto c = copies.find(id); c != copies.end() && c->second.livree.contains(a.destination))
                return false;
        const std::optional<QByteArray> octets = platform::Lit_fichier_octets(a.chemin);
        return octets && Empreinte_octets(*octets) == a.empreinte_apres;
    };
    for (const auto& [chemin, a] : ajouts)
        if (en_suspens(a))
            for (const QString& id : a.copies)
                if (const auto c = copies.find(id); c != copies.end()) gardees.emplace(id, c->second);
    QByteArray texte;
    const QString heure = Heure();
    for (const auto& [id, c] : gardees) {
        texte += Ligne(Champs_copie(c, c.identites.value(0)));
        for (qsizetype k = 1; k < c.identites.size(); ++k) texte += Ligne({QStringLiteral("A"), id, c.identites[k]});
        for (const QString& d : c.livree) {
            QStringList champs{QStringLiteral("L"), id, d, heure};
            if (c.preuves.contains(d)) champs << c.preuves.value(d);
            texte += Ligne(champs);
        }
        for (const QString& d : c.en_attente) texte += Ligne({QStringLiteral("P"), id, d, heure});
        if (c.marquee) texte += Ligne({QStringLiteral("T"), id, heure});
        if (const auto origine = Champs_origine(c)) texte += Ligne(*origine);
    }
    std::map<QString, Ajout_note> ajouts_gardes;
    for (const auto& [chemin, a] : ajouts)
        if (std::any_of(a.copies.begin(), a.copies.end(), [&](const QString& id) { return gardees.count(id) > 0; })) {
            texte += Ligne(Champs_ajout(a));
            ajouts_gardes.emplace(chemin, a);
        }
    // The lines no one can read are kept aside, for whoever wants to look at them, after those set
    // aside before (by whichever user of the folder).
    if (!lignes_illisibles.isEmpty()) {
        const QString a_part = Chemin() + QStringLiteral(".illisible");
        const QByteArray avant =
            QFileInfo::exists(a_part) ? platform::Lit_fichier_octets(a_part).value_or(QByteArray()) : QByteArray();
        if (!platform::Remplace_fichier_de_travail(a_part, avant + lignes_illisibles)) return false;
        lignes_illisibles.clear();
    }
    // Written anew whoever wrote it last: another user of a work folder their group shares may have.
    if (!platform::Remplace_fichier_de_travail(Chemin(), texte)) return false;
    fin_coupee = false;
    rassemblees = false;
    copies = std::move(gardees);
    ajouts = std::move(ajouts_gardes);
    // The notes that follow go to the journal as it now is, which is on the disk first.
    return Ouvre() && notes->Synchronise();
}

}  // namespace transfer
