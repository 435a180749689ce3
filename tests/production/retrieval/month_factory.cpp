/*
 * Plays a factory's production system inside the month's simulation: it draws the batches of a
 * day, writes their lines into real files as the simulated clock advances, and rotates, copies or
 * purges those files. Tire_journee turns a day into batches cut in pieces and a time-ordered queue
 * of due actions, which Agit carries out through Ecrit_morceau, Tourne and Purge. Beside the files
 * on disk it keeps a record of each one (name, folder, batches, bytes, unfinished last line), and
 * the two must change together. From that record Lisibles works out which batches a retrieval
 * should be able to read, and Lecture_faite notes what a finished retrieval saw or took away.
 */
#include "production/retrieval/month_factory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "common/testsupport.h"
#include "platform/text/textfile.h"

namespace mois_production {

using testsupport::simulation::Echec_mois;

// The enum's value is the index, so the names must stay in the order of Rotation's values, and a
// new value needs its name at the same place or the read runs past the array.
const char* Nom_rotation(Rotation r) {
    static const char* const noms[] = {"copie puis vidé à minuit",
                                       "copie puis vidé à 06:25",
                                       "renommé à minuit",
                                       "déplacé hors du dépôt à minuit",
                                       "semaine glissante réécrite, copie datée chaque nuit",
                                       "trié par produit, réécrit, copie datée chaque nuit",
                                       "rotation numérotée (.1, .2)",
                                       "un fichier par lot, purgés après une semaine",
                                       "fichiers finis puis renommés, emportés une fois lus",
                                       "un fichier par jour, gardés",
                                       "FABR.DAT complété lot après lot, emporté à chaque lecture"};
    return noms[int(r)];
}

const char* Nom_ecriture(Ecriture e) {
    // Indexed by the enum's value like the rotations' names: same order, one name per value.
    static const char* const noms[] = {"lignes entières", "dernière ligne sans fin", "en deux écritures",
                                       "en trois écritures, dernière ligne sans fin"};
    return noms[int(e)];
}

namespace {

// In seconds, the unit of QDateTime::addSecs and secsTo.
constexpr qint64 minute = 60;

bool Sans_fin(Ecriture e) { return e == Ecriture::Sans_fin || e == Ecriture::En_trois_sans_fin; }

QString Date_fichier_nom(const QDate& jour) { return jour.toString(QStringLiteral("yyyyMMdd")); }

}  // namespace

Usine_simulee::Usine_simulee(testsupport::simulation::Mois& mois, const QString& depot, const QString& dehors)
    : mois(mois), depot(depot), dehors(dehors) {}

// A return weighs -500 whatever the product. Formula 0, the unknown code, falls through to 2000.
int Usine_simulee::Kilos_pareils(int formule, bool retour) {
    if (retour) return -500;
    switch (formule) {
        case 1234: return 4000;
        case 5678: return 3000;
        case 2468: return 5000;
        case 1357: return 2500;
        case 9753: return 3500;
    }
    return 2000;
}

// The version a WUP product line carries. 1234 and the unknown formula 0 both get the default 12.
int Usine_simulee::Version_interne(int formule) {
    switch (formule) {
        case 5678: return 22;
        case 2468: return 42;
        case 1357: return 52;
        case 9753: return 62;
    }
    return 12;
}

// The numbered rotation needs the open end, since FABR.DAT.1 and FABR.DAT.2 do not finish in .DAT.
// The other masks leave out a name ending in .TMP, which is how a file being written stays hidden.
QString Usine_simulee::Masque() const {
    if (disposition == Disposition::Wup) return QStringLiteral("PROD*.TXT");
    if (rotation == Rotation::Numerotee) return QStringLiteral("FABR*");
    return QStringLiteral("FABR*.DAT");
}

// Folder and name are joined as they are, so both folders must end with their separator. The path
// follows the record's present state: take it before changing `depot` or `nom` when the old file
// is still to be moved or removed.
QString Usine_simulee::Chemin(const Fichier_usine& f) const { return (f.depot ? depot : dehors) + f.nom; }

QByteArray Usine_simulee::Octets_de(const QString& cle) const {
    return testsupport::Lit_fichier(Chemin(fichiers.at(cle)));
}

// Qt sets a file's time only on an open file, hence the opening. ReadWrite keeps the content but
// would create a missing file, so the path must already exist.
void Usine_simulee::Date_fichier(const QString& chemin, const QDateTime& quand) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(quand, QFileDevice::FileModificationTime))
        throw Echec_mois("l'heure du fichier " + chemin.toStdString() + " ne peut être fixée");
}

// The file a batch's line goes into, by the factory's clock when its first write is made.
QString Usine_simulee::Nom_courant(const QDateTime& quand_usine, int lot) const {
    // Lot 7 first written on 14/12/2026 at 08:05 goes into PROD1412_00007.TXT or PROD1412.TXT for
    // WUP; otherwise into FABR202612140805_00007.DAT, FABR20261214.DAT or plain FABR.DAT,
    // according to the rotation.
    if (disposition == Disposition::Wup) {
        if (rotation == Rotation::Retires)
            return QStringLiteral("PROD") + quand_usine.toString(QStringLiteral("ddMM")) +
                   QStringLiteral("_%1.TXT").arg(lot, 5, 10, QLatin1Char('0'));
        return QStringLiteral("PROD") + quand_usine.toString(QStringLiteral("ddMM")) + QStringLiteral(".TXT");
    }
    switch (rotation) {
        case Rotation::Fichier_par_lot:
        case Rotation::Retires:
            return QStringLiteral("FABR") + quand_usine.toString(QStringLiteral("yyyyMMddHHmm")) +
                   QStringLiteral("_%1.DAT").arg(lot, 5, 10, QLatin1Char('0'));
        case Rotation::Journalier: return QStringLiteral("FABR") + Date_fichier_nom(quand_usine.date()) + ".DAT";
        default: return QStringLiteral("FABR.DAT");
    }
}

// Draws one day's batches, times and weights and queues their writes. Times are reckoned by the
// factory's clock and have `decalage` taken off when queued, because Agit compares them with the
// month's clock.
void Usine_simulee::Tire_journee(const QDate& jour) {
    auto& des = mois.Des();
    const bool ouvre = jour.dayOfWeek() <= 5;
    const int nombre = ouvre ? des.Entre(4, 9) : des.Entre(1, 4);
    // The rotations' moments (the factory's clock), which no batch's writes straddle.
    std::vector<QDateTime> rotations;
    const QDateTime minuit(jour, QTime(0, 0));
    if (rotation == Rotation::Copie_matin)
        rotations.push_back(QDateTime(jour, QTime(6, 25)));
    else
        rotations.push_back(minuit);
    // The next midnight is listed only so that late batches keep clear of it. The rotation queued
    // below is the first of the list, and the following day's call queues its own.
    rotations.push_back(QDateTime(jour.addDays(1), QTime(0, 0)));
    std::vector<std::pair<QDateTime, QDateTime>> debuts_fins;  // factory clock
    for (int k = 0; k < nombre; ++k) {
        // The latest start is 23:30 and a batch lasts at most 40 minutes, so an ordinary one can
        // end as late as 00:10 the next day.
        const QDateTime debut = minuit.addSecs(des.Entre(0, 24 * 3600 - 30 * 60));
        debuts_fins.emplace_back(debut, debut.addSecs(des.Entre(3, 40) * minute));
    }
    // A batch begun just before midnight, written just after.
    if (des.Chance(35)) {
        // Whatever the rotation, the adjustments below put this batch's first write after
        // midnight. Outside WUP its line thus bears the day before, yet lands in the file in use
        // after a midnight rotation.
        const QDateTime debut(jour, QTime(23, des.Entre(50, 57)));
        debuts_fins.emplace_back(debut, QDateTime(jour.addDays(1), QTime(0, des.Entre(3, 9))));
    }
    // One batch after the other: the factory's system writes a line whole before the next.
    std::sort(debuts_fins.begin(), debuts_fins.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (auto& [debut, fin] : debuts_fins) {
        // Both adjustments below only move the end later, so the second cannot undo the first.
        // With an end at 00:05 and a gap of 4 minutes, the first write would fall at 00:01, within
        // a minute of the midnight rotation; the end becomes 00:06 and the first write 00:02.
        const int ecart = des.Entre(2, 8) * int(minute);  // a mixer's batch: its fields, then its quantity
        if (derniere_ecriture.isValid() && fin.addSecs(-ecart) <= derniere_ecriture.addSecs(30))
            fin = derniere_ecriture.addSecs(ecart + 60);
        // No batch's writes straddle a rotation.
        for (const QDateTime& r : rotations)
            if (fin.addSecs(-ecart) <= r.addSecs(minute) && fin >= r.addSecs(-minute))
                fin = r.addSecs(ecart + 2 * minute);
        // Kept from one call to the next, so the first batches of a day also wait for the last
        // ones of the day before.
        derniere_ecriture = fin;
        Lot l;
        l.numero = ++numero;
        // Out of 100 draws, 0 to 3 give an unknown product (code XYZ, formula 0) and 4 to 6 a
        // return with a negative quantity; the rest are ordinary batches.
        const int tirage = des.Entre(0, 99);
        const bool inconnu = tirage < 4, retour = !inconnu && tirage < 7;
        l.formule = inconnu ? 0 : des.Chance(50) ? 1234 : 5678;
        // A mixer of fixed size makes a few products more, each its own size.
        if (pareils && !inconnu) {
            // Shares of 40, 25, 15, 10 and 10 percent: a draw of 70, for instance, gives 2468.
            const int p = des.Entre(0, 99);
            l.formule = p < 40 ? 1234 : p < 65 ? 5678 : p < 80 ? 2468 : p < 90 ? 1357 : 9753;
        }
        l.code = inconnu ? QStringLiteral("XYZ") : QString::number(l.formule);
        // A day of the batch's start, by the factory's clock; a WUP file's day is its name's.
        l.jour = debut.date();
        // Rotations that rewrite the file whole, or hide it until it is finished, never show a
        // half-written line, so they override the chosen way of writing.
        const bool une_ecriture = ecriture == Ecriture::Entiere || ecriture == Ecriture::Sans_fin ||
                                  rotation == Rotation::Retires || rotation == Rotation::Instantane_glissant ||
                                  rotation == Rotation::Instantane_trie;
        const QDateTime premiere = une_ecriture ? fin : fin.addSecs(-ecart);
        // Nom_courant names the file at the first write, so the day must come from that moment. A
        // batch begun on the 14th at 23:55 and first written at 00:02 belongs to the 15th and goes
        // into that day's file.
        if (disposition == Disposition::Wup) l.jour = premiere.date();
        // Every batch its own tonnage: the tonnes posted tell the batches apart; a mixer of fixed
        // size makes the same for each batch of a product.
        const int kilos = pareils  ? Kilos_pareils(l.formule, retour)
                          : retour ? -(200 + 3 * l.numero)
                                   : 1500 + 13 * l.numero;
        // Lot 7 weighs 1500 + 13 x 7 = 1591 kg, so 1.591 t; as a return it is -(200 + 3 x 7) =
        // -221 kg, so -0.221 t.
        l.tonnes = kilos / 1000.0;
        // Without a batch number, two batches of the same product and day give identical lines,
        // which is the case the `pareils` mode exercises.
        const QString lot_texte = pareils ? QString() : QStringLiteral("L%1").arg(l.numero, 6, 10, QLatin1Char('0'));
        // Each layout must supply exactly three pieces, the quantity last: the writes below take
        // them by index.
        QStringList morceaux;
        switch (disposition) {
            case Disposition::Frmm_kilos:
            case Disposition::Frmm_tonnes: {
                // The quantity is in hundredths of the file's unit: 1591 kg gives 159100 in kilos,
                // but 159 in tonnes, where the division drops the last digit.
                const qlonglong centiemes =
                    disposition == Disposition::Frmm_kilos ? qlonglong(kilos) * 100 : qlonglong(kilos) / 10;
                // The expected tonnage follows what the line can hold: 1.59 t and not 1.591.
                if (disposition == Disposition::Frmm_tonnes) l.tonnes = centiemes / 100.0;
                // The field stays nine characters wide, the minus sign taking one of them: 159100
                // gives 000159100 and -22100 gives -00022100.
                const QString quantite =
                    centiemes < 0 ? QStringLiteral("-") + QStringLiteral("%1").arg(-centiemes, 8, 10, QLatin1Char('0'))
                                  : QStringLiteral("%1").arg(centiemes, 9, 10, QLatin1Char('0'));
                // Type, day, code on four characters and version: 1234 on 14/12/2026 gives
                // 12612141234002, and XYZ is filled out with a blank.
                const QString tete = QStringLiteral("1") + l.jour.toString(QStringLiteral("yyMMdd")) +
                                     l.code.leftJustified(4, QLatin1Char(' '), true) + QStringLiteral("002");
                morceaux << tete << lot_texte.leftJustified(13, QLatin1Char(' ')) << quantite;
                break;
            }
            case Disposition::Lim:
                // Joined, lot 7 of 1234 reads L000007|1234|Z|||1234|2|14/12/2026|1591. The
                // quantity is in whole kilos.
                morceaux << lot_texte + QLatin1Char('|') + l.code + QStringLiteral("|Z|||")
                         << QString::number(l.formule) + QStringLiteral("|2|") +
                                l.jour.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('|')
                         << QString::number(kilos);
                break;
            case Disposition::Wup: {
                const QString version = QString::number(Version_interne(l.formule));
                // The product line and the 43 characters before the quantity are separate pieces;
                // the line end between them is added below. The quantity is in tonnes with three
                // decimals, such as 1.591.
                morceaux << QStringLiteral("F") + l.code.leftJustified(8, QLatin1Char(' ')) + QStringLiteral("  ") +
                                version
                         << lot_texte.leftJustified(43, QLatin1Char('.')) << QString::number(l.tonnes, 'f', 3);
                break;
            }
        }
        // The writes: whole, or its parts at their times (a WUP product line is a line of its own).
        const bool wup = disposition == Disposition::Wup;
        if (une_ecriture) {
            l.morceaux << (wup ? morceaux[0] + QStringLiteral("\n") + morceaux[1] + morceaux[2]
                               : morceaux.join(QString()));
            // The due entry leads Agit to the batch only; Ecrit_morceau takes the next piece by
            // its own count. A batch's entries must therefore be as many as its pieces and come
            // out in time order.
            a_faire.push_back({fin.addSecs(-decalage), l.numero, 0});
        } else if (ecriture == Ecriture::En_deux) {
            // Between the two writes the file shows a line complete but for its quantity, for the
            // 2 to 8 minutes of the gap.
            l.morceaux << (wup ? morceaux[0] + QStringLiteral("\n") + morceaux[1] : morceaux[0] + morceaux[1])
                       << morceaux[2];
            a_faire.push_back({premiere.addSecs(-decalage), l.numero, 0});
            a_faire.push_back({fin.addSecs(-decalage), l.numero, 1});
        } else {
            // In WUP the first piece is the finished product line, so a reading may find a product
            // without its detail. The middle piece comes halfway through the gap.
            l.morceaux << (wup ? morceaux[0] + QStringLiteral("\n") : morceaux[0]) << morceaux[1] << morceaux[2];
            a_faire.push_back({premiere.addSecs(-decalage), l.numero, 0});
            a_faire.push_back({premiere.addSecs(ecart / 2 - decalage), l.numero, 1});
            a_faire.push_back({fin.addSecs(-decalage), l.numero, 2});
        }
        // Brought back to the month's clock, like the queue's times.
        l.fin_ecriture = fin.addSecs(-decalage);
        lots.emplace(l.numero, std::move(l));
    }
    // The night's rotation, and IT's purge of the files a week old.
    const QDateTime rot = rotations.front().addSecs(-decalage);
    // Lot 0 stands for the rotation and -1 for the purge. Real batches are numbered from `numero`
    // incremented first, so they must stay above 0.
    a_faire.push_back({rot, 0, 0});
    if (rotation == Rotation::Fichier_par_lot)
        a_faire.push_back({QDateTime(jour, QTime(3, 0)).addSecs(-decalage), -1, 0});
    // Prochain and Agit look only at the front. Sorting the whole queue puts this day's actions
    // among those still due from an earlier day.
    std::sort(a_faire.begin(), a_faire.end());
}

// An invalid date means that nothing is due.
QDateTime Usine_simulee::Prochain() const { return a_faire.empty() ? QDateTime() : a_faire.front().quand; }

// Does what is due up to now, in order. The actions read the month's clock and not their due time,
// so the clock should be brought to Prochain() step by step: after a long jump, several writes
// would share one hour and go into the file named for that hour.
void Usine_simulee::Agit() {
    while (!a_faire.empty() && a_faire.front().quand <= mois.Maintenant()) {
        // A copy, since the erase that follows would leave a reference pointing at another entry.
        const Ecriture_due e = a_faire.front();
        a_faire.erase(a_faire.begin());
        if (e.lot == 0)
            Tourne();
        else if (e.lot < 0)
            Purge();
        else
            Ecrit_morceau(lots.at(e.lot));
    }
}

// Adds the batch's next piece to its file. The file is chosen at the first piece and kept for the
// others, even if the current name changes in between.
void Usine_simulee::Ecrit_morceau(Lot& l) {
    const QDateTime maintenant = mois.Maintenant();
    const QDateTime usine = Usine(maintenant);
    if (l.ecrits == 0) {
        const QString nom = Nom_courant(usine, l.numero);
        // Only files still in the folder count: after a move or a retrieval has taken FABR.DAT
        // away, the next batch starts a new record.
        auto it = std::find_if(fichiers.begin(), fichiers.end(),
                               [&](const auto& f) { return f.second.depot && f.second.nom == nom; });
        if (it == fichiers.end()) {
            Fichier_usine nouveau;
            nouveau.nom = nom;
            // The key keeps the first name and first batch (FABR.DAT#7) and never follows a
            // renaming. Batches written before a rotation thus still find their record, and a new
            // FABR.DAT does not clash with the old one.
            it = fichiers.emplace(nom + QLatin1Char('#') + QString::number(l.numero), nouveau).first;
        }
        l.fichier = it->first;
    }
    Fichier_usine& f = fichiers.at(l.fichier);
    const bool entier = rotation == Rotation::Instantane_glissant || rotation == Rotation::Instantane_trie;
    const bool derniere = l.ecrits + 1 == int(l.morceaux.size());
    if (entier) {
        // The whole file written again with the batch, under another name then renamed.
        f.lots.push_back(l.numero);
        // Marked as fully written before the rewriting, which puts out the whole text at once.
        l.ecrits = int(l.morceaux.size());
        l.fin = true;
        Reecrit_entier(l.fichier);
        Note(QStringLiteral("lot %1 (%2, %3 t, du %4) écrit dans %5")
                 .arg(l.numero)
                 .arg(l.code)
                 .arg(l.tonnes)
                 .arg(l.jour.toString(QStringLiteral("dd/MM")), f.nom));
        return;
    }
    QByteArray octets;
    if (l.ecrits == 0) {
        // The line before ends now, when the factory writes no line end after its lines.
        if (f.reste && !f.lots.empty()) {
            // The missing line end goes out in the same write as the new batch, and makes the
            // previous line readable without its wait. An emptied file has `reste` false, so it
            // does not begin with a blank line.
            octets += "\r\n";
            lots.at(f.lots.back()).fin = true;
        }
        f.lots.push_back(l.numero);
    }
    QString texte = l.morceaux[l.ecrits];
    texte.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    octets += platform::Encode_windows(texte);
    // Only the last piece may end the line. After an earlier piece `reste` is true as well, since
    // the line is still open.
    const bool avec_fin = derniere && !Sans_fin(ecriture);
    if (avec_fin) octets += "\r\n";
    ++l.ecrits;
    if (derniere) l.fin = avec_fin;
    f.reste = !avec_fin;
    // Keeps the record's bytes equal to the disk's; the wait for identical files is looked up by
    // them.
    f.contenu += octets;
    const bool cache = rotation == Rotation::Retires;
    const QString chemin = Chemin(f);
    const QString ecrit = cache ? chemin + QStringLiteral(".TMP") : chemin;
    {
        // The inner block closes the file before its time is set: bytes flushed later would put
        // the real clock's time back on it.
        QFile fichier(ecrit);
        if (!fichier.open(QIODevice::Append) || fichier.write(octets) != octets.size())
            throw Echec_mois("le lot ne peut être écrit dans " + ecrit.toStdString());
    }
    Date_fichier(ecrit, usine);
    if (cache && derniere) {
        if (!QFile::rename(ecrit, chemin)) throw Echec_mois("le fichier ne peut être renommé");
    }
    // `change` is by the month's clock, for the purge. Clearing `vu` restarts the ten quiet
    // minutes, because the file has new bytes.
    f.change = maintenant;
    f.vu = QDateTime();
    if (derniere)
        Note(QStringLiteral("lot %1 (%2, %3 t, du %4) écrit dans %5%6")
                 .arg(l.numero)
                 .arg(l.code)
                 .arg(l.tonnes)
                 .arg(l.jour.toString(QStringLiteral("dd/MM")), f.nom,
                      l.fin ? QString() : QStringLiteral(", sans fin de ligne")));
}

// Writes the file again from the record's list of batches, so that list must be up to date before
// the call.
void Usine_simulee::Reecrit_entier(const QString& cle) {
    Fichier_usine& f = fichiers.at(cle);
    std::vector<int>& l = f.lots;
    if (rotation == Rotation::Instantane_trie)
        std::stable_sort(l.begin(), l.end(), [&](int a, int b) {
            // By product code, then the latest batch first: lots 3 and 9 of 1234 and lot 5 of 5678
            // come out as 9, 3, 5. A new batch therefore often lands in the middle of the file and
            // not at its end.
            const Lot &x = lots.at(a), &y = lots.at(b);
            return x.code != y.code ? x.code < y.code : a > b;
        });
    QStringList lignes;
    for (int n : l) lignes << lots.at(n).morceaux.join(QString()).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const QString chemin = Chemin(f);
    if (!platform::Ecrit_fichier_windows(chemin + QStringLiteral(".TMP"), lignes))
        throw Echec_mois("le fichier ne peut être écrit");
    // Read back from the disk, so that the record holds the very bytes written.
    f.contenu = testsupport::Lit_fichier(chemin + QStringLiteral(".TMP"));
    // QFile::rename does not replace an existing file, so the old one must go first.
    QFile::remove(chemin);
    if (!QFile::rename(chemin + QStringLiteral(".TMP"), chemin)) throw Echec_mois("le fichier ne peut être renommé");
    Date_fichier(chemin, Usine(mois.Maintenant()));
    f.reste = false;
    f.change = mois.Maintenant();
    f.vu = QDateTime();
}

// Does the night's rotation on the disk and in the record. For those that handle FABR.DAT, nothing
// happens when the folder has none.
void Usine_simulee::Tourne() {
    const QDateTime usine = Usine(mois.Maintenant());
    // The dated name is the day before's: the rotation of 15/12/2026, at midnight or at 06:25,
    // makes FABR20261214.DAT.
    const QDate veille = usine.date().addDays(rotation == Rotation::Copie_matin ? -1 : -1);
    const auto courant = std::find_if(fichiers.begin(), fichiers.end(), [](const auto& f) {
        return f.second.depot && f.second.nom == QLatin1String("FABR.DAT");
    });
    const QString date = Date_fichier_nom(veille);
    // A copy of a file in the record: the same bytes, which retrievals found when they found the file's.
    const auto copie = [&](const QString& cle, const QString& nom, bool dans_depot) {
        // The copy inherits the batches, the unfinished last line and the time first seen, so a
        // wait already begun goes on in it. A batch can then be in two records, which Lisibles
        // allows for.
        Fichier_usine c = fichiers.at(cle);
        c.nom = nom;
        c.depot = dans_depot;
        const QString source = Chemin(fichiers.at(cle));
        const QString cible = Chemin(c);
        // QFile::copy refuses an existing target.
        QFile::remove(cible);
        if (!QFile::copy(source, cible)) throw Echec_mois("copie impossible vers " + cible.toStdString());
        Date_fichier(cible, usine);
        // The number of records makes the key new: files that leave are only marked here, not
        // erased, so the count does not fall back.
        const QString cle_copie = nom + QLatin1Char('#') + date + QString::number(fichiers.size());
        fichiers.emplace(cle_copie, c);
        return cle_copie;
    };
    const auto vide = [&](const QString& cle) {
        // To be called after the copy: the batches are struck off this record and remain only in
        // the copy's.
        Fichier_usine& f = fichiers.at(cle);
        testsupport::Ecrit_fichier(Chemin(f), QByteArray());
        Date_fichier(Chemin(f), usine);
        f.contenu.clear();
        f.lots.clear();
        f.reste = false;
        f.change = mois.Maintenant();
        f.vu = QDateTime();
    };
    switch (rotation) {
        case Rotation::Copie_minuit:
        case Rotation::Copie_matin:
            if (courant == fichiers.end()) return;
            copie(courant->first, QStringLiteral("FABR") + date + QStringLiteral(".DAT"), true);
            vide(courant->first);
            Note(QStringLiteral("FABR.DAT copié en FABR%1.DAT puis vidé").arg(date));
            return;
        case Rotation::Renommage:
        case Rotation::Deplacement: {
            if (disposition == Disposition::Wup) {
                // The days before taken out of the folder.
                for (auto& [cle, f] : fichiers) {
                    // The four characters after PROD are the file's day and month: PROD1412.TXT
                    // gives 1412, and it leaves once the factory's day is no longer the 14th.
                    if (!f.depot || f.nom.mid(4, 4) == usine.toString(QStringLiteral("ddMM"))) continue;
                    const QString source = Chemin(f);
                    // Chemin gives the outside folder from here on, hence the source path taken
                    // just before.
                    f.depot = false;
                    if (!QFile::rename(source, Chemin(f))) throw Echec_mois("déplacement impossible");
                    Note(f.nom + QStringLiteral(" déplacé hors du dépôt"));
                }
                return;
            }
            if (courant == fichiers.end()) return;
            Fichier_usine& f = courant->second;
            const QString source = Chemin(f);
            f.nom = QStringLiteral("FABR") + date + QStringLiteral(".DAT");
            // Renamed, the file stays in the folder under its dated name; moved, it leaves it. Its
            // time first seen is untouched, so an unfinished last line goes on waiting.
            f.depot = rotation == Rotation::Renommage;
            if (!QFile::rename(source, Chemin(f))) throw Echec_mois("renommage impossible");
            Note(rotation == Rotation::Renommage ? QStringLiteral("FABR.DAT renommé FABR%1.DAT").arg(date)
                                                 : QStringLiteral("FABR.DAT déplacé hors du dépôt"));
            return;
        }
        case Rotation::Instantane_glissant:
        case Rotation::Instantane_trie:
            if (courant == fichiers.end()) return;
            copie(courant->first, QStringLiteral("FABR") + date + QStringLiteral(".DAT"), true);
            // On the night that opens the 15th the limit is the 13th: batches of the 12th go,
            // those of the 13th and 14th stay. The dated copy is made first and still holds those
            // that go. The file sorted by product drops none.
            if (rotation == Rotation::Instantane_glissant) {
                // Its oldest day goes: the two last days are kept.
                std::erase_if(courant->second.lots, [&](int n) { return lots.at(n).jour < usine.date().addDays(-2); });
            }
            Reecrit_entier(courant->first);
            Note(QStringLiteral("FABR.DAT copié en FABR%1.DAT, puis réécrit").arg(date));
            return;
        case Rotation::Numerotee: {
            if (courant == fichiers.end()) return;
            const auto nomme = [&](const QString& nom) {
                return std::find_if(fichiers.begin(), fichiers.end(),
                                    [&](const auto& f) { return f.second.depot && f.second.nom == nom; });
            };
            // From the oldest to the newest: .2 must be gone before .1 takes its name, and .1
            // before the new copy takes its own. The changed name and folder mark keep later
            // searches from finding the deleted file.
            if (auto deux = nomme(QStringLiteral("FABR.DAT.2")); deux != fichiers.end()) {
                QFile::remove(Chemin(deux->second));
                deux->second.depot = false;
                deux->second.nom += QStringLiteral(".supprime");
            }
            if (auto un = nomme(QStringLiteral("FABR.DAT.1")); un != fichiers.end()) {
                const QString source = Chemin(un->second);
                un->second.nom = QStringLiteral("FABR.DAT.2");
                if (!QFile::rename(source, Chemin(un->second))) throw Echec_mois("renommage impossible");
            }
            copie(courant->first, QStringLiteral("FABR.DAT.1"), true);
            vide(courant->first);
            Note(QStringLiteral("FABR.DAT.1 renommé FABR.DAT.2, FABR.DAT copié en FABR.DAT.1 puis vidé"));
            return;
        }
        // Nothing to do at night: these files get their batch or day name at the first write, or
        // leave through the purge or the retrieval.
        case Rotation::Fichier_par_lot:
        case Rotation::Retires:
        case Rotation::Journalier:
        case Rotation::Ajout_retire: return;
    }
}

// Counts the week from the last write by the month's clock, not from the file's own time. A file
// changed exactly seven days ago is kept.
void Usine_simulee::Purge() {
    const QDateTime limite = mois.Maintenant().addDays(-7);
    int purges = 0;
    for (auto& [cle, f] : fichiers) {
        if (!f.depot || !f.change.isValid() || f.change >= limite) continue;
        QFile::remove(Chemin(f));
        f.depot = false;
        f.nom += QStringLiteral(".purge");
        ++purges;
    }
    if (purges > 0) Note(QStringLiteral("%1 fichier(s) d'une semaine supprimés").arg(purges));
}

// The batches a retrieval made at `quand` should be able to read, by number. It changes nothing,
// so it can be asked before the run.
std::vector<int> Usine_simulee::Lisibles(const QDateTime& quand) const {
    std::vector<int> lisibles;
    // A workstation counts a last line's quiet minutes by the file's bytes, from the first completed
    // run that found them waiting, for as long as each completed run finds them waiting: a file of
    // the same bytes as another's (two files each one batch alike, its line without its end) waits
    // since then.
    const auto vu_depuis = [&](const Fichier_usine& f) {
        QDateTime vu = f.vu;
        if (!pareils) return vu;
        const auto v = vues_octets.find(f.contenu);
        if (v != vues_octets.end() && (!vu.isValid() || v->second < vu)) vu = v->second;
        return vu;
    };
    for (const auto& [cle, f] : fichiers) {
        if (!f.depot) continue;
        for (size_t k = 0; k < f.lots.size(); ++k) {
            const Lot& l = lots.at(f.lots[k]);
            // A batch whose quantity is still to come is left out, whatever the file's age.
            if (l.ecrits < int(l.morceaux.size())) continue;
            const bool derniere = k + 1 == f.lots.size();
            // A line followed by another has its end, so only the last one can be in doubt.
            if (!derniere || !f.reste) {
                lisibles.push_back(l.numero);
                continue;
            }
            // First seen at 10:00, an unended last line is still held at 10:09 and readable at
            // 10:10. A file no completed run has seen yet has no start for its wait, so its last
            // line is not readable.
            const QDateTime vu = vu_depuis(f);
            if (vu.isValid() && vu.secsTo(quand) >= 10 * minute) lisibles.push_back(l.numero);
        }
    }
    // A file and its copy may both hold the batch, so duplicates go. Lecture_faite's binary search
    // also relies on this order.
    std::sort(lisibles.begin(), lisibles.end());
    lisibles.erase(std::unique(lisibles.begin(), lisibles.end()), lisibles.end());
    return lisibles;
}

// To be called once for each completed retrieval, with its time. The list is worked out first,
// while files the retrieval has just taken away still count as being in the folder.
std::vector<int> Usine_simulee::Lecture_faite(const QDateTime& quand) {
    std::vector<int> lisibles = Lisibles(quand);
    if (pareils) {
        // The bytes that still wait, noted from when they were first found so. A file whose last line
        // a run read before (posted, held) waits no more: a new file of its bytes, found later, is a
        // batch of its own that rests its ten minutes from then.
        std::map<QByteArray, QDateTime> vues;
        for (const auto& [cle, f] : fichiers) {
            if (!f.depot || !f.reste || f.lots.empty()) continue;
            if (std::binary_search(lisibles.begin(), lisibles.end(), f.lots.back())) continue;
            const Lot& derniere = lots.at(f.lots.back());
            if (derniere.lisible.isValid() || derniere.sort != Sort::Ecrit) continue;
            const auto v = vues_octets.find(f.contenu);
            // Bytes already waiting keep their first time; new ones start now.
            vues.emplace(f.contenu, v != vues_octets.end() ? v->second : quand);
        }
        // Replaced and not merged: bytes that no longer wait are forgotten, and the same bytes
        // found later start a new wait.
        vues_octets = std::move(vues);
    }
    for (auto& [cle, f] : fichiers) {
        if (!f.depot) continue;
        // Only the first sighting since the last write counts; setting it at each run would keep
        // the ten minutes from ever passing.
        if (!f.vu.isValid()) f.vu = quand;
        // Taken away by the retrieval (archived).
        if (Retire_les_fichiers() && !QFile::exists(Chemin(f))) {
            // Out of the folder for the record too, so the next batch opens a new file instead of
            // adding to the archived one.
            f.depot = false;
            f.nom += QStringLiteral(".archive");
        }
    }
    return lisibles;
}

// Replaces each file by a new one of the same name, bytes and time, so that only its identity on
// the disk changes. A reading that recognises files by inode would take them for new ones.
void Usine_simulee::Nouveaux_inodes() {
    for (const QString& nom : QDir(depot).entryList(QDir::Files | QDir::Hidden)) {
        if (nom.startsWith(QLatin1Char('.'))) continue;
        const QString chemin = depot + nom;
        const QFileInfo info(chemin);
        // Taken before the file is replaced, as the new one would bear the present time.
        const QDateTime quand = info.lastModified();
        const QByteArray octets = testsupport::Lit_fichier(chemin);
        // Written while the old file still exists, so the file system cannot give the new one the
        // same inode.
        testsupport::Ecrit_fichier(depot + QStringLiteral("inode.tmp"), octets);
        QFile::remove(chemin);
        if (!QFile::rename(depot + QStringLiteral("inode.tmp"), chemin)) throw Echec_mois("nouvel inode impossible");
        Date_fichier(chemin, quand);
    }
}

}  // namespace mois_production
