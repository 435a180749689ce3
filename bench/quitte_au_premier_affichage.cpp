// Loaded into the program timed by banc_demarrage (LD_PRELOAD): once its main window has drawn its
// first frame, notes the moment (monotonic clock) and the CPU time spent so far into the file that
// BANC_MESURE names, then chooses the menu entry "Quitter" as a user would, for a normal end. The
// time measured is thus the start up to the main window on the screen, without the end that the
// program and the floor both share. Nothing here is part of the program.
#include <sys/resource.h>
#include <time.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

namespace {

long long Nanosecondes(const timeval& t) { return (static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec) * 1000; }

// "<monotonic ns> <CPU ns>" into BANC_MESURE's file.
void Note_le_premier_affichage() {
    timespec maintenant{};
    clock_gettime(CLOCK_MONOTONIC, &maintenant);
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const long long mur = static_cast<long long>(maintenant.tv_sec) * 1000000000 + maintenant.tv_nsec;
    const long long cpu = Nanosecondes(u.ru_utime) + Nanosecondes(u.ru_stime);
    const QByteArray chemin = qgetenv("BANC_MESURE");
    if (chemin.isEmpty()) return;
    QFile f(QString::fromLocal8Bit(chemin));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QByteArray::number(mur) + ' ' + QByteArray::number(cpu) + '\n');
}

class Guet : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() != QEvent::Paint || !objet->isWidgetType()) return false;
        QWidget* fenetre = static_cast<QWidget*>(objet)->window();
        if (fenetre->objectName() != QLatin1String("FRM_menuprin")) return false;
        qApp->removeEventFilter(this);
        // The frame reaches the screen once this round of painting is flushed: the moment is taken
        // right after it, then "Quitter" is chosen as a click would come.
        QTimer::singleShot(0, fenetre, [fenetre] {
            Note_le_premier_affichage();
            if (auto* quitter = fenetre->findChild<QAction*>(QStringLiteral("MNU_quitter"))) quitter->trigger();
        });
        return false;
    }
};

void Guette_la_fenetre_principale() { qApp->installEventFilter(new Guet(qApp)); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Guette_la_fenetre_principale)
