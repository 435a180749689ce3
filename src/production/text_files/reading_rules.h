#pragma once
// The rules by which a reading of the drop folder decides which file each file found is (Regle), and
// what each line read is (Place): the one table of them. A log shipper's registry knows each file by
// what it holds (the fingerprint of its first lines, how far it was read), never by its name: a
// rotation renames and copies files, a new file takes an old one's name. The reading goes as a
// database recovers: the analysis first (file_identity.cpp: every file weighed, nothing written),
// then what it decided written (the memory follows each file to its name now), then each line
// placed and acted on (line_placing.cpp, line_sorting.cpp).
//
// Each row: the evidence it reads (the bytes of a file or a line, a name a rotation makes, the
// identity a file has on its disk, a day, what a run claimed), what it decides, the rules it gives
// way to, then the cases that hold it (tests, and the month's named seeds). "Alike": a line with
// nothing of the factory's own in the columns no layout reads (file_evidence.h, Distincte), the same
// bytes as any other batch of its product, day and quantity.
//
// WHICH FILE A FILE FOUND IS. Weighed file by file in the order of their names; a row may overrule
// only the rows it names.
//
//  Rule                   Evidence                                 Decision
//  ---------------------  ---------------------------------------  -------------------------------------
//  Memes_octets           the whole file's size and SHA-256 are    the file its name's memory read:
//                         those read under its name                not read again once every line was
//    Gives way to: Intact_ailleurs, Une_ligne_pareille.
//    Held by: most tests; Fichiers.UnFichierReecritSurPlaceNeRepostePasSesLignes.
//  Continue_sa_lecture    the chain of its first lines is that of  that file grown: only what follows
//                         what was read under its name             is new
//    Gives way to: Un_autre_va_plus_loin, Intact_ailleurs, Une_ligne_pareille.
//    Held by: Fichiers.UneLigneEcriteEnDeuxFoisEstLueEntiere, Rotations.*, Jours_ordinaires.UnPartageQui-
//    TombeEtRevientAvecSesFichiersNeDemandeRien; seed 9077.
//  Tient_une_ligne_propre (not going on) it holds a line read of   that file written again (sorted,
//                         its name whose bytes are its own         rolled, a quantity corrected)
//    Held by: Fichiers.UneCorrectionDansLEditeurGardeLesAutresLignesTellesQuelles, Instantanes.*,
//    Rotation_lignes.UneLigneRetenueSuitSesOctetsDansLaCopieDuJour.
//  Reecrit_entier         (no line of its own) it holds alike      that file written again; in doubt
//                         lines read, every posted line of their   (its alike lines wait for the user)
//                         days (or each line's fields, corrected   when posted lines went and one at
//                         in place), in the order a rewrite keeps  most stayed
//                         (oldest days dropped, or by product)
//    Held by: Fichiers.UnFichierGlissantNePosteQueSesJoursNouveaux, Fichiers.UnLotInsereAvantUnLotDejaInte-
//    greEstSeulPoste, Lots_pareils.UnNouveauFichierQuiNeGardeQueDesLotsPareilsAttendLUtilisateur; seeds 9355,
//    9546.
//  Pareilles_seules       it holds alike lines read, otherwise     in doubt: its lines alike posted
//                                                                  ones wait for the user (held ones
//                                                                  too, when posted ones went)
//    Gives way to: Suit_sa_chaine.
//    Held by: Lots_pareils.UnLotPareilAUneLigneRetenueDUnFichierPartiNEstPasPerdu; seed 1292.
//  Nom_repris             it holds none of the lines read, all     another file: the one read went whole
//                         known by their bytes, none corrected     (its memory follows it, or is kept as
//                         in place                                 a file's taken away)
//    Gives way to: Suit_sa_chaine, Suit_ses_lignes.
//    Held by: Fichiers.UnFichierRenommeParSaRotationNEstPasReposte, Fichiers.DesFichiersQuiEchangentLeurs-
//    NomsNeSontPasRepostes, Rotation_lignes.UneRotationNumeroteeParCopiePosteChaqueLotUneFois.
//  Reclame_par_un_arret   no row of its name, lines a stopped run  in doubt: the file read left, this
//                         claimed under it; it holds alike lines   one's batches may be batches of their
//                         claimed, none of its own, and lacks one  own
//                         of a claimed product and day
//    Held by: Lots_pareils.UnLotPareilAuxLignesReserveesDUnFichierJamaisNoteNEstPasPerdu; seeds 175, 737,
//    916, 917.
//  Un_autre_va_plus_loin  it goes on from what was read, alike     not that file (a new one, its batches
//                         lines only; a file free of its name's    alike): the other is (Suit_sa_chaine)
//                         memory begins so and holds more, its
//                         days no copy of this one's; not when it
//                         holds, where they were, lines a stopped
//                         run noted past what was read and the
//                         other does not
//    Held by: Lots_pareils.UneCopieQuiCommencePareilNePrendPasLesLignesNoteesDUneAutre; seed 191.
//  Intact_ailleurs        it goes on from what was read, another   not that file (a new one, its batches
//                         inode; the file read is found under a    alike or not): the other is
//                         name new to the memory, untouched (its   (Suit_sa_chaine)
//                         inode, its time, what was read of it)
//    Held by: Lots_pareils.UnLotPareilDansLeFichierNeufApresLaRotationParNomEstPosteSansQuestion.
//  Une_ligne_pareille     its name's file read with one line,      in doubt: the file grown, or a new
//                         alike, that it begins with; its bytes    file of that name whose first batch
//                         or time changed; another inode, or the   is alike
//                         same with the very bytes read written
//                         again and a copy under a name its
//                         rotation gives holding them
//    Gives way to: Intact_ailleurs, Suit_sa_chaine.
//    Held by: Lots_pareils.UneCopieDiteDUneLigneInterrompueNeTientPasLaPlaceDuLotSuivant, Lots_pareils.Un-
//    LotPareilEcritDansLeFichierVideApresLaCopieNEstPasPerdu; seed 9346.
//  Suit_sa_chaine         a memory the file of its name does not   that file (renamed, copied then
//                         go on from; a file free of its name's    emptied): the memory follows it, the
//                         memory begins with its chain (or its     same inode first, then a name new to
//                         first bytes; or, of a file whose one     the memory; the file found under the
//                         line was being written, its bytes). Its  old name is a newer file
//                         alike lines alone: only under a name its
//                         rotation gives, or the file untouched on
//                         its disk (its inode and its time)
//    Held by: Fichiers.UnFichierRenommeSurUnPartageRemonteNEstPasReposte, Fichiers.UneLigneEnAttenteGarde-
//    SonHeureQuandSonFichierEstRenomme, Lots_pareils.LaCopieDeMinuitDUnFichierDUneLigneLueNEstPasDemandee,
//    Lots_pareils.UnLotPareilDUnAutreFichierNEstPasPrisPourUnFichierParti; seeds 2, 7161.
//  Suit_ses_lignes        a memory whose name another file took,   that file
//                         or known by the lines a stopped run
//                         claimed, its name gone; a free file
//                         holds the most of its lines (alike ones
//                         only under a name its rotation gives)
//    Gives way to: Suit_sa_chaine.
//    Held by: Rotation_lignes.UnArretPuisLeRenommageNePostentRienDeuxFois, Rotation_lignes.UneLigneInter-
//    rompueSuitSonFichierTourneSansSaDerniereLecture; seeds 1317, 1633.
//  Absent                 a memory whose name holds no file, the   kept as a file's taken away; the file
//                         folder seen (the mask's files, or its    last read told gone ("n'est plus
//                         note of the memory, drop_folder_memory)  dans")
//    Gives way to: Suit_sa_chaine, Suit_ses_lignes.
//    Held by: Fichiers.UneMarqueDOrdreDesOctetsNEstPasUneLigne, Departs.*, Jours_ordinaires.UnPartageQui-
//    TombeEtRevientAvecSesFichiersNeDemandeRien (a share down is no folder seen).
//  Nouveau                nothing above: no memory of its name,    a new file: its lines new
//                         or one none of the rows recognises
//  Remis_sous_son_nom     (reading) no memory under its name; it   that file: its memory back; in doubt
//                         begins with what an archive of its name  when its first lines are alike (put
//                         held, with lines of its own, or the      back, or the next file of that name)
//                         factory's archive, not the program's
//    Held by: Fichiers.UnFichierArchiveRemisSousSonNomEstDit, Jours_ordinaires.UnDepotVideLeTempsDUnePanne-
//    NeFaitRienOublierNiReposter. An archive the program made, put back by hand, its lines alike: a
//    new file.
//
// Then, reading each file (file_reading.cpp): a file that begins with exactly what was read of
// another file, or with the whole of one read in this run, is a copy: those lines are that file's
// (Copie_d_un_fichier_lu below); one that repeats a part of another's lines and then goes on
// otherwise has them asked about (Copie_puis_autre); alike lines tie two files only where a
// rotation's names, or the memory, say one is a copy of the other (file_identity.h, Lie_fichiers:
// otherwise asked, Pareille_d_une_rotation). Held by Fichiers.UneCopieDUnFichierLuNEstNiReposteeNi-
// Demandee, Fichiers.UneCopieRefaiteOuPlusAncienneQueSonFichierNEstPasRepostee, Lots_pareils.Un-
// LotAChevalSurLaCopieDeMinuitPareilAUnLotNonLuNEstPasPerdu; seeds 789, 1001, 9066, 9160, 9186.
//
// WHAT A LINE READ IS. The first row whose evidence holds decides (line_placing.cpp decides the
// evidence, line_sorting.cpp acts); each gives way to the rows above it. Within its file a line is
// found again by its bytes (file_memory/line_matching.h).
//
//  Place                   Evidence                                    Decision
//  ----------------------  ------------------------------------------  ---------------------------------------
//  Suit_ses_octets         gone from a file read (or held in one left   that line, with its state: posted
//                          as it was), its bytes new in this file, or   (noted), held (held), cut short (to
//                          noted here as a copy; alike lines only       check); its row moved here
//                          between files a rotation names
//    Held by: Rotation_lignes.DesLignesPasseesDansUnAutreFichierNeSontNiNouvellesNiChangees, Rotation_lignes.
//    UneLigneRetenueSuitSesOctetsDansLaCopieDuJour, Instantanes.*.
//  Copie_d_un_fichier_lu   within the lines this file repeats from      noted as a copy: neither posted nor
//                          another's start (a copy)                     asked
//    Held by: Fichiers.UneCopieDUnFichierLuNEstNiReposteeNiDemandee, Jours_ordinaires.UneCopieDeMinuitPrise-
//    EnPleinLotNeFaitPasUnLotDeSaDemiLigne.
//  Ligne_de_l_archive      the bytes of a posted line of an archive of  noted as that line
//                          its name, of its day (its own bytes, or an
//                          archive the factory took)
//    Held by: Fichiers.UnFichierArchiveRemisSousSonNomEstDit, Rotation_lignes.UnFichierSousLeNomDUnFichier-
//    ArchiveNePosteQueSesLignesNouvelles.
//  Double                  new to its file; another file found holds    noted as a copy
//                          more lines of its bytes (alike: a file its
//                          rotation names, their days coherent)
//    Held by: Fichiers.DesFichiersDUnLotPareilSontIntegresChacun, Rotation_lignes.LesReponsesDeLUtilisateur-
//    SuiventLesRotations.
//  Pareille_a_l_archive    alike; the bytes of a posted line of the     asked: that line put back, or another
//                          archive of its name                          batch
//    Held by: Fichiers.UnLotPareilAUnLotArchiveEstIntegre (not asked when the program took the file).
//  Pareille_d_une_rotation alike; another file holds it only through a  asked: the same batch, or another
//                          tie nothing read confirms
//    Held by: Lots_pareils.UnFichierVidePuisPareilASaCopieNonLueNEstPasPrisPourElle, Rotation_lignes.Un-
//    LotPareilAUnLotDeLaCopieDansLeFichierVideEstUnAutreLot; seeds 789, 1001.
//  Meme_ligne              a line remembered of its file of the same    as remembered: posted (nothing),
//                          bytes                                        held (again), cut short (to check)
//    Held by: most tests; Rapprochement.ParContenuPuisParChamps.
//  Retenue_corrigee        the fields of a held line of its file,       the held line corrected: posted again
//                          other bytes                                  with its new value (0: forgotten)
//    Held by: Fichiers.UneLigneRetenueCorrigeeDansSonFichierEstPosteeAvecSaValeur.
//  Changee_ou_autre        the code, version and day of a posted (or    asked: that line changed, or another
//                          cut short) line, other bytes but the         batch
//                          quantity; or, its file in doubt, a line
//                          alike a posted one (never a line of its own)
//    Held by: Fichiers.UneLigneDejaIntegreeReecriteAutrementAttendLUtilisateur, Fichiers.UneLigneLimDontLa-
//    FormuleChangeAttendLUtilisateur, Fichiers.UnLotDeSonNumeroDejaIntegreNEstPasDemandeDansLeFichier-
//    Remplace, Rapprochement.ParContenuPuisParChamps.
//  Copie_puis_autre        within the lines this file repeats of        asked: a copy, or another batch
//                          another that then goes on otherwise (or
//                          alike lines nothing read ties)
//    Held by: Lots_pareils.UnLotAChevalSurLaCopieDeMinuitPareilAUnLotNonLuNEstPasPerdu.
//  Reprise                 its file read before lines were remembered   posted past the bytes read then, else
//                          one by one                                   noted (posted, or cut short)
//    Held by: Fichiers.UnFichierLuAvantQueSesLignesSoientMemoriseesNEstPasReposte.
//  Nouvelle                nothing above                                posted (0 t: nothing)
//
// Two rules that meet: "a file that begins with exactly what was read of a file is that file"
// (Continue_sa_lecture, Suit_sa_chaine, Remis_sous_son_nom) against "alike lines are any batch's"
// (Une_ligne_pareille, Un_autre_va_plus_loin, Remis_sous_son_nom's doubt, Suit_sa_chaine's alike
// lines): the first wins where the file's own bytes, its inode and time, or a rotation's names tie it
// to what was read; else the user is asked, never on an ordinary day (a share down is not a file
// gone: Absent needs the folder seen). Two cases the bytes cannot settle, accepted (README): a
// sorted file with a batch inserted before one posted, both alike, is asked about; an archive the
// program made, put back by hand under its name, its lines alike, is read as the factory's next
// file of that name, its batches posted again.
namespace production::depot {

enum class Regle {
    Memes_octets,
    Continue_sa_lecture,
    Tient_une_ligne_propre,
    Reecrit_entier,
    Pareilles_seules,
    Nom_repris,
    Nouveau,
    Reclame_par_un_arret,
    Un_autre_va_plus_loin,
    Intact_ailleurs,
    Une_ligne_pareille,
    Suit_sa_chaine,
    Suit_ses_lignes,
    Absent,
    Remis_sous_son_nom,
};

enum class Place {
    Suit_ses_octets,
    Copie_d_un_fichier_lu,
    Ligne_de_l_archive,
    Double,
    Pareille_a_l_archive,
    Pareille_d_une_rotation,
    Meme_ligne,
    Retenue_corrigee,
    Changee_ou_autre,
    Copie_puis_autre,
    Reprise,
    Nouvelle,
};

}  // namespace production::depot
