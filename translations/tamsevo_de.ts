<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Accessibility</name>
    <message>
        <source>Scroll %1 sideways</source>
        <translation>%1 waagrecht rollen</translation>
    </message>
    <message>
        <source>Scroll %1 up and down</source>
        <translation>%1 senkrecht rollen</translation>
    </message>
    <message>
        <source>More of the toolbar %1</source>
        <translation>Mehr von der Werkzeugleiste %1</translation>
    </message>
    <message>
        <source>More menus</source>
        <translation>Weitere Menüs</translation>
    </message>
    <message>
        <source>Resize the window</source>
        <translation>Die Fenstergröße ändern</translation>
    </message>
</context>
<context>
    <name>AnimationDialog</name>
    <message>
        <source>Export animation</source>
        <translation>Animation exportieren</translation>
    </message>
    <message>
        <source>A step before the current one starts the line again from step 0, its constants, ends and source kept</source>
        <translation>Ein Schritt vor dem aktuellen beginnt die Leitung wieder bei Schritt 0; ihre Konstanten, Enden und Quelle bleiben</translation>
    </message>
    <message>
        <source> steps</source>
        <translation> Schritte</translation>
    </message>
    <message>
        <source>Frames of the field view and the dielectric strip, 25 a second, each stamped with its step, time and the setup&apos;s name. GIF, or MP4 and WebP through ffmpeg.</source>
        <translation>Bilder der Feldansicht und des Dielektrikumstreifens, 25 in der Sekunde, jedes mit seinem Schritt, seiner Zeit und dem Namen des Aufbaus beschriftet. GIF, oder MP4 und WebP über ffmpeg.</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>&amp;Exportieren...</translation>
    </message>
    <message>
        <source>&amp;From step</source>
        <translation>&amp;Von Schritt</translation>
    </message>
    <message>
        <source>&amp;To step</source>
        <translation>&amp;Bis Schritt</translation>
    </message>
    <message>
        <source>A frame &amp;every</source>
        <translation>&amp;Ein Bild alle</translation>
    </message>
    <message>
        <source>Export animation...</source>
        <translation>Animation exportieren...</translation>
    </message>
    <message>
        <source>GIF animations (*.gif);;MP4 videos (*.mp4);;WebP animations (*.webp)</source>
        <translation>GIF-Animationen (*.gif);;MP4-Videos (*.mp4);;WebP-Animationen (*.webp)</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Making the frames...</source>
        <translation>Die Bilder werden erstellt...</translation>
    </message>
    <message>
        <source>Nothing written.</source>
        <translation>Nichts geschrieben.</translation>
    </message>
    <message numerus="yes">
        <source>%n frame(s) written to %1.</source>
        <translation>
            <numerusform>%n Bild nach %1 geschrieben.</numerusform>
            <numerusform>%n Bilder nach %1 geschrieben.</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancelled: nothing written.</source>
        <translation>Abgebrochen: nichts geschrieben.</translation>
    </message>
    <message>
        <source>the name ends in none of .gif, .mp4 and .webp</source>
        <translation>der Name endet auf keines von .gif, .mp4 und .webp</translation>
    </message>
    <message>
        <source>Export progress</source>
        <translation>Fortschritt des Exports</translation>
    </message>
</context>
<context>
    <name>CheckedSpinBox</name>
    <message>
        <source>%1 to %2%3</source>
        <translation>%1 bis %2%3</translation>
    </message>
    <message>
        <source>“%1” refused: %2 runs from %3.</source>
        <translation>„%1“ abgelehnt: %2 reicht von %3.</translation>
    </message>
    <message>
        <source>“%1” refused: %2 is a whole number from %3.</source>
        <translation>„%1“ abgelehnt: %2 ist eine ganze Zahl von %3.</translation>
    </message>
</context>
<context>
    <name>EnergyMeter</name>
    <message>
        <source>The line&apos;s energy left of the structure, inside it and right of it, as fractions of the whole</source>
        <translation>Die Energie der Leitung links der Struktur, in ihr und rechts von ihr, als Anteile des Ganzen</translation>
    </message>
    <message>
        <source>left</source>
        <translation>links</translation>
    </message>
    <message>
        <source>inside</source>
        <translation>innen</translation>
    </message>
    <message>
        <source>right</source>
        <translation>rechts</translation>
    </message>
</context>
<context>
    <name>InstrumentsForm</name>
    <message>
        <source>vacuum wavelength (cells per period)</source>
        <translation>Vakuumwellenlänge (Zellen je Periode)</translation>
    </message>
    <message>
        <source>Instruments</source>
        <translation>Instrumente</translation>
    </message>
    <message>
        <source>a cell</source>
        <translation>eine Zelle</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Lauf</translation>
    </message>
    <message>
        <source>Flat out</source>
        <translation>Vollgas</translation>
    </message>
    <message>
        <source>Steps back to back, as fast as the machine goes</source>
        <translation>Schritt auf Schritt, so schnell die Maschine kann</translation>
    </message>
    <message>
        <source>Steps a second, from 10 to 100,000</source>
        <translation>Schritte je Sekunde, von 10 bis 100.000</translation>
    </message>
    <message>
        <source>the pace</source>
        <translation>das Tempo</translation>
    </message>
    <message>
        <source> steps/s</source>
        <translation> Schritte/s</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Schritt</translation>
    </message>
    <message>
        <source>One time step, with the run stopped (the key . in the main window)</source>
        <translation>Ein Zeitschritt bei angehaltenem Lauf (die Taste . im Hauptfenster)</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>N = </source>
        <translation>N = </translation>
    </message>
    <message>
        <source>Run N steps</source>
        <translation>N Schritte laufen</translation>
    </message>
    <message>
        <source>N steps at the pace, then stop</source>
        <translation>N Schritte im Tempo, dann anhalten</translation>
    </message>
    <message>
        <source>The main window&apos;s time label: the distance light travels in the steps, and that time</source>
        <translation>Die Zeitanzeige des Hauptfensters: die Strecke, die das Licht in den Schritten zurücklegt, und diese Zeit</translation>
    </message>
    <message>
        <source>Steps times the Wave Generator&apos;s time step, in its unit: the clock of the source&apos;s table</source>
        <translation>Schritte mal Zeitschritt des Wave Generator, in seiner Einheit: die Uhr der Tabelle der Quelle</translation>
    </message>
    <message>
        <source>The grid&apos;s conserved energy, the sum over the cells of eps ex² + hy(n+½) hy(n−½), in its units</source>
        <translation>Die Erhaltungsenergie des Gitters, die Summe über die Zellen von eps ex² + hy(n+½) hy(n−½), in seinen Einheiten</translation>
    </message>
    <message>
        <source>Step:</source>
        <translation>Schritt:</translation>
    </message>
    <message>
        <source>Main window:</source>
        <translation>Hauptfenster:</translation>
    </message>
    <message>
        <source>Wave Generator:</source>
        <translation>Wave Generator:</translation>
    </message>
    <message>
        <source>Energy (conserved):</source>
        <translation>Energie (erhalten):</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>Einmal</translation>
    </message>
    <message>
        <source>The table once, then zeros: a single pulse</source>
        <translation>Die Tabelle einmal, dann Nullen: ein einzelner Puls</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Hart</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>Added to the field, so waves coming back pass the source cell</source>
        <translation>Zum Feld addiert, sodass zurückkommende Wellen die Quellzelle passieren</translation>
    </message>
    <message>
        <source>Table:</source>
        <translation>Tabelle:</translation>
    </message>
    <message>
        <source>Injection:</source>
        <translation>Einspeisung:</translation>
    </message>
    <message>
        <source>Probes</source>
        <translation>Sonden</translation>
    </message>
    <message>
        <source>cell </source>
        <translation>Zelle </translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Export traces...</source>
        <translation>Verläufe exportieren...</translation>
    </message>
    <message>
        <source>Traces of ex</source>
        <translation>Verläufe von ex</translation>
    </message>
    <message>
        <source>No probe yet: add one by its cell, or with Probe here in the field view&apos;s right-button menu.</source>
        <translation>Noch keine Sonde: Fügen Sie eine über ihre Zelle hinzu, oder mit „Sonde hier“ im Menü der rechten Maustaste der Feldansicht.</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Spektrum</translation>
    </message>
    <message>
        <source>reflect at </source>
        <translation>Reflexion bei </translation>
    </message>
    <message>
        <source>The probe left of the structure, between it and the source</source>
        <translation>Die Sonde links der Struktur, zwischen ihr und der Quelle</translation>
    </message>
    <message>
        <source>transmit at </source>
        <translation>Transmission bei </translation>
    </message>
    <message>
        <source>The probe right of the structure</source>
        <translation>Die Sonde rechts der Struktur</translation>
    </message>
    <message>
        <source>the number of steps this setup&apos;s lines hold</source>
        <translation>die Zahl der Schritte, die die Leitungen dieses Aufbaus fassen</translation>
    </message>
    <message>
        <source> steps</source>
        <translation> Schritte</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Record until R and T in the band have settled, at most %1 steps; a spectrum still ringing then is marked truncated</source>
        <translation>Aufzeichnen, bis R und T im Band eingeschwungen sind, höchstens %1 Schritte; ein dann noch schwingendes Spektrum wird als abgeschnitten markiert</translation>
    </message>
    <message>
        <source>automatic</source>
        <translation>automatisch</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Messen</translation>
    </message>
    <message>
        <source>A reference run on an empty line and a run with the current profile, on copies, while this program goes on</source>
        <translation>Ein Referenzlauf auf einer leeren Leitung und ein Lauf mit dem aktuellen Profil, auf Kopien, während dieses Programm weiterläuft</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Export spectrum...</source>
        <translation>Spektrum exportieren...</translation>
    </message>
    <message>
        <source>No spectrum measured yet.</source>
        <translation>Noch kein Spektrum gemessen.</translation>
    </message>
    <message>
        <source>flat out</source>
        <translation>Vollgas</translation>
    </message>
    <message>
        <source>Measured on an earlier setup: the profile, the ends or the source have changed since. Measure again for this one.
</source>
        <translation>Auf einem früheren Aufbau gemessen: Das Profil, die Enden oder die Quelle haben sich seitdem geändert. Messen Sie für diesen erneut.
</translation>
    </message>
    <message>
        <source>Measured on an earlier setup</source>
        <translation>Auf einem früheren Aufbau gemessen</translation>
    </message>
    <message>
        <source>Cell %1 not probed: there are %2 probes already, the most there can be; remove one first.</source>
        <translation>Zelle %1 nicht gemessen: Es gibt schon %2 Sonden, die größtmögliche Zahl; entfernen Sie zuerst eine.</translation>
    </message>
    <message>
        <source>Cell %1 is probed already.</source>
        <translation>Zelle %1 wird schon gemessen.</translation>
    </message>
    <message>
        <source>Cell %1 not probed: the line&apos;s cells run from 0 to %2.</source>
        <translation>Zelle %1 nicht gemessen: Die Zellen der Leitung reichen von 0 bis %2.</translation>
    </message>
    <message>
        <source>Cell </source>
        <extracomment>How each refusal of a probe above begins in its translation.</extracomment>
        <translation>Zelle </translation>
    </message>
    <message>
        <source>%1: ex and hy at cell %2</source>
        <translation>%1: ex und hy bei Zelle %2</translation>
    </message>
    <message>
        <source>Probe %1: ex at cell %2</source>
        <translation>Sonde %1: ex bei Zelle %2</translation>
    </message>
    <message>
        <source>Cannot measure: %1</source>
        <translation>Messen nicht möglich: %1</translation>
    </message>
    <message>
        <source>Steps of each of the two runs, when not automatic: at most %1 with this setup, the most its measured lines of %2 cells hold with the ends&apos; echoes kept out</source>
        <translation>Schritte jedes der beiden Läufe, wenn nicht automatisch: höchstens %1 bei diesem Aufbau, das Meiste, was seine gemessenen Leitungen von %2 Zellen ohne die Echos der Enden fassen</translation>
    </message>
    <message>
        <source>Steps lowered from %1 to %2: the most this setup&apos;s measured lines of %3 cells hold with the ends&apos; echoes kept out.</source>
        <translation>Schrittzahl gesenkt, von %1 auf %2: das Meiste, was die gemessenen Leitungen dieses Aufbaus von %3 Zellen ohne die Echos der Enden fassen.</translation>
    </message>
    <message>
        <source>no time step yet: open the Wave Generator</source>
        <translation>noch kein Zeitschritt: Öffnen Sie den Wave Generator</translation>
    </message>
    <message>
        <source>Export traces</source>
        <translation>Verläufe exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV-Dateien (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Export spectrum</source>
        <translation>Spektrum exportieren</translation>
    </message>
    <message>
        <source>Not measured: %1</source>
        <translation>Nicht gemessen: %1</translation>
    </message>
    <message>
        <source>Measuring: a reference run and a run with the structure, side by side, until R and T have settled, %1 to %2 steps...</source>
        <translation>Messung: ein Referenzlauf und ein Lauf mit der Struktur, nebeneinander, bis R und T eingeschwungen sind, %1 bis %2 Schritte...</translation>
    </message>
    <message>
        <source>Measuring: a reference run and a run with the structure, %1 steps each...</source>
        <translation>Messung: ein Referenzlauf und ein Lauf mit der Struktur, je %1 Schritte...</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Wird abgebrochen...</translation>
    </message>
    <message>
        <source>Cancelled; the last spectrum stays.</source>
        <translation>Abgebrochen; das letzte Spektrum bleibt.</translation>
    </message>
    <message>
        <source>Measured, but the pulse carries no power to compare with.</source>
        <translation>Gemessen, aber der Puls trägt keine Leistung, mit der sich vergleichen ließe.</translation>
    </message>
    <message>
        <source>R and T from %1 to %2 cycles a step, the band the pulse carries; dashed: the grid&apos;s theory.</source>
        <translation>R und T von %1 bis %2 Perioden je Schritt, das Band, das der Puls trägt; gestrichelt: die Theorie des Gitters.</translation>
    </message>
    <message>
        <source>Not a valid spectrum: %1.</source>
        <translation>Kein gültiges Spektrum: %1.</translation>
    </message>
    <message>
        <source>truncated, R and T had not settled</source>
        <translation>abgeschnitten, R und T waren nicht eingeschwungen</translation>
    </message>
    <message>
        <source>R or T beyond what the line allows</source>
        <translation>R oder T jenseits dessen, was die Leitung zulässt</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>R theory</source>
        <translation>R Theorie</translation>
    </message>
    <message>
        <source>T theory</source>
        <translation>T Theorie</translation>
    </message>
    <message>
        <source>R + T</source>
        <translation>R + T</translation>
    </message>
    <message>
        <source>frequency (cycles a time step)</source>
        <translation>Frequenz (Perioden je Zeitschritt)</translation>
    </message>
    <message>
        <source>power fraction</source>
        <translation>Leistungsanteil</translation>
    </message>
    <message>
        <source>Not a valid spectrum: see the notes</source>
        <translation>Kein gültiges Spektrum: siehe die Hinweise</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Steps lowered</source>
        <extracomment>How the note &quot;Steps lowered from %1 to %2: ...&quot; begins in its translation.</extracomment>
        <translation>Schrittzahl gesenkt</translation>
    </message>
    <message>
        <source>Wave Generator&apos;s table</source>
        <translation>Tabelle des Wave Generator</translation>
    </message>
    <message>
        <source>Tone burst</source>
        <translation>Tonburst</translation>
    </message>
    <message>
        <source>Continuous sine</source>
        <translation>Dauersinus</translation>
    </message>
    <message>
        <source>A wave at one frequency that can be watched: a sine under a smooth envelope of some periods, or a sine that starts smoothly and goes on</source>
        <translation>Eine Welle einer Frequenz, der man zusehen kann: ein Sinus unter einer glatten Hüllkurve von einigen Perioden, oder ein Sinus, der sanft beginnt und weiterläuft</translation>
    </message>
    <message>
        <source>Cycles a step, above 0 and below the grid&apos;s cutoff</source>
        <translation>Perioden je Schritt, über 0 und unter der Grenzfrequenz des Gitters</translation>
    </message>
    <message>
        <source>The tone burst&apos;s length in periods of its frequency, 1 to 10000</source>
        <translation>Die Länge des Tonbursts in Perioden seiner Frequenz, 1 bis 10000</translation>
    </message>
    <message>
        <source>Periods:</source>
        <translation>Perioden:</translation>
    </message>
    <message>
        <source>cycles a step,</source>
        <translation>Perioden je Schritt,</translation>
    </message>
    <message>
        <source>Lab source:</source>
        <translation>Laborquelle:</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>Frequenz:</translation>
    </message>
    <message>
        <source>the %1 “%2” is not a number</source>
        <translation>%1 „%2“ ist keine Zahl</translation>
    </message>
    <message>
        <source>frequency</source>
        <translation>die Frequenz</translation>
    </message>
    <message>
        <source>number of periods</source>
        <translation>die Zahl der Perioden</translation>
    </message>
    <message>
        <source>Not taken: %1.</source>
        <translation>Nicht übernommen: %1.</translation>
    </message>
    <message>
        <source>a vacuum wavelength of %1 cells</source>
        <translation>eine Vakuumwellenlänge von %1 Zellen</translation>
    </message>
    <message>
        <source>Pace</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Pace in steps a second</source>
        <translation>Tempo in Schritten je Sekunde</translation>
    </message>
    <message>
        <source>Steps of Run N steps</source>
        <translation>Schritte von „N Schritte laufen“</translation>
    </message>
    <message>
        <source>Cell to probe</source>
        <translation>Zelle für die Sonde</translation>
    </message>
    <message>
        <source>Return or Add puts a probe there</source>
        <translation>Die Eingabetaste oder Hinzufügen setzt dort eine Sonde</translation>
    </message>
    <message>
        <source>Add probe</source>
        <translation>Sonde hinzufügen</translation>
    </message>
    <message>
        <source>Puts a probe at the cell in the box</source>
        <translation>Setzt eine Sonde in die Zelle im Eingabefeld</translation>
    </message>
    <message>
        <source>Remove probe</source>
        <translation>Sonde entfernen</translation>
    </message>
    <message>
        <source>Removes the probe chosen in the list, with its trace</source>
        <translation>Entfernt die in der Liste gewählte Sonde mit ihrem Verlauf</translation>
    </message>
    <message>
        <source>Repeat the table</source>
        <translation>Die Tabelle wiederholen</translation>
    </message>
    <message>
        <source>The source&apos;s table again and again: a train of pulses</source>
        <translation>Die Tabelle der Quelle immer wieder: eine Folge von Pulsen</translation>
    </message>
    <message>
        <source>Hard source</source>
        <translation>Harte Quelle</translation>
    </message>
    <message>
        <source>The source cell takes the table&apos;s value, reflecting what comes back</source>
        <translation>Die Quellzelle nimmt den Wert der Tabelle an und reflektiert, was zurückkommt</translation>
    </message>
    <message>
        <source>Lab source</source>
        <translation>Laborquelle</translation>
    </message>
    <message>
        <source>Frequency in cycles a step</source>
        <translation>Frequenz in Perioden je Schritt</translation>
    </message>
    <message>
        <source>Periods of the tone burst</source>
        <translation>Perioden des Tonbursts</translation>
    </message>
    <message>
        <source>Cancel the measurement</source>
        <translation>Die Messung abbrechen</translation>
    </message>
    <message>
        <source>Stops it at once; the last spectrum stays</source>
        <translation>Hält sie sofort an; das letzte Spektrum bleibt</translation>
    </message>
    <message>
        <source>Reflect probe cell</source>
        <translation>Zelle der Reflexionssonde</translation>
    </message>
    <message>
        <source>Transmit probe cell</source>
        <translation>Zelle der Transmissionssonde</translation>
    </message>
    <message>
        <source>Steps of each measured run</source>
        <translation>Schritte jedes gemessenen Laufs</translation>
    </message>
    <message>
        <source>Automatic steps</source>
        <translation>Automatische Schrittzahl</translation>
    </message>
    <message>
        <source>Measurement progress</source>
        <translation>Fortschritt der Messung</translation>
    </message>
    <message>
        <source>Trace of ex at cell %1</source>
        <translation>Verlauf von ex bei Zelle %1</translation>
    </message>
    <message>
        <source>Probe %1: the field ex over the last %2 steps</source>
        <translation>Sonde %1: das Feld ex über die letzten %2 Schritte</translation>
    </message>
    <message>
        <source>none: the Wave Generator&apos;s time step is 0</source>
        <translation>keine: der Zeitschritt des Wave Generator ist 0</translation>
    </message>
</context>
<context>
    <name>LabFiles</name>
    <message>
        <source>The file was not written, and any file of that name is as it was.

%1</source>
        <translation>Die Datei wurde nicht geschrieben, und eine Datei dieses Namens ist unverändert.

%1</translation>
    </message>
</context>
<context>
    <name>LineViewMenu</name>
    <message>
        <source>Zoom to the chosen cells</source>
        <translation>Auf die gewählten Zellen zoomen</translation>
    </message>
    <message>
        <source>Clear the choice</source>
        <translation>Die Auswahl aufheben</translation>
    </message>
    <message>
        <source>Probe here</source>
        <translation>Sonde hier</translation>
    </message>
    <message>
        <source>No cell under the pointer</source>
        <translation>Keine Zelle unter dem Zeiger</translation>
    </message>
    <message>
        <source>Remove the probe at cell %1</source>
        <translation>Die Sonde bei Zelle %1 entfernen</translation>
    </message>
    <message>
        <source>Stop recording ex and hy at this cell</source>
        <translation>ex und hy in dieser Zelle nicht mehr aufzeichnen</translation>
    </message>
    <message>
        <source>Probe here (cell %1)</source>
        <translation>Sonde hier (Zelle %1)</translation>
    </message>
    <message>
        <source>: %1 probes already</source>
        <translation>: schon %1 Sonden</translation>
    </message>
    <message>
        <source>Record ex and hy at this cell every step</source>
        <translation>ex und hy in dieser Zelle bei jedem Schritt aufzeichnen</translation>
    </message>
    <message>
        <source>cell %1</source>
        <translation>Zelle %1</translation>
    </message>
    <message>
        <source>cells %1 to %2</source>
        <translation>Zellen %1 bis %2</translation>
    </message>
    <message>
        <source>Drag on the profile first to choose the cells</source>
        <translation>Ziehen Sie zuerst auf dem Profil, um die Zellen zu wählen</translation>
    </message>
    <message>
        <source>Give %1 the constant %2</source>
        <translation>%1 die Konstante %2 geben</translation>
    </message>
    <message>
        <source>Give the chosen cells the constant</source>
        <translation>Den gewählten Zellen die Konstante geben</translation>
    </message>
    <message>
        <source>Give %1 the conductivity %2</source>
        <translation>%1 die Leitfähigkeit %2 geben</translation>
    </message>
    <message>
        <source>Give the chosen cells the conductivity</source>
        <translation>Den gewählten Zellen die Leitfähigkeit geben</translation>
    </message>
</context>
<context>
    <name>LineViewWidget</name>
    <message>
        <source>What field each colour means at the gain chosen.</source>
        <translation>Welches Feld jede Farbe bei der gewählten Verstärkung bedeutet.</translation>
    </message>
    <message>
        <source>The field: each column&apos;s colour is the electric field ex (red positive, blue negative, brighter with the gain), the yellow curve the magnetic field hy. Wheel: zoom. Right button: Probe here, the chosen cells, the whole line.</source>
        <translation>Das Feld: Die Farbe jeder Spalte ist das elektrische Feld ex (rot positiv, blau negativ, heller mit der Verstärkung), die gelbe Kurve das magnetische Feld hy. Mausrad: zoomen. Rechte Maustaste: Sonde hier, die gewählten Zellen, die ganze Leitung.</translation>
    </message>
    <message>
        <source>The dielectric constant, 0 to 15. Drag to choose cells, then give them a constant from the box on the toolbar, or with the right button.</source>
        <translation>Die Dielektrizitätskonstante, 0 bis 15. Ziehen Sie, um Zellen zu wählen, und geben Sie ihnen dann eine Konstante aus dem Eingabefeld der Werkzeugleiste oder mit der rechten Maustaste.</translation>
    </message>
    <message>
        <source>cell %1</source>
        <translation>Zelle %1</translation>
    </message>
    <message>
        <source>cells %1 to %2 (%3 cells)</source>
        <translation>Zellen %1 bis %2 (%3 Zellen)</translation>
    </message>
    <message>
        <source>eps %1</source>
        <translation>eps %1</translation>
    </message>
    <message>
        <source>eps %1 to %2</source>
        <translation>eps %1 bis %2</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Feld</translation>
    </message>
    <message>
        <source>Dielectric profile</source>
        <translation>Dielektrisches Profil</translation>
    </message>
    <message>
        <source>Cell axis</source>
        <translation>Zellenachse</translation>
    </message>
    <message>
        <source>The cell numbers under the view</source>
        <translation>Die Zellennummern unter der Ansicht</translation>
    </message>
    <message>
        <source>Colour legend</source>
        <translation>Farblegende</translation>
    </message>
    <message>
        <source>Cells shown</source>
        <translation>Gezeigte Zellen</translation>
    </message>
    <message>
        <source>The first cell of the zoomed part of the line</source>
        <translation>Die erste Zelle des gezoomten Teils der Leitung</translation>
    </message>
</context>
<context>
    <name>MainForm</name>
    <message>
        <source>Instruments...</source>
        <translation>Instrumente...</translation>
    </message>
    <message>
        <source>Probe here</source>
        <translation>Sonde hier</translation>
    </message>
    <message>
        <source>Single step</source>
        <translation>Einzelschritt</translation>
    </message>
    <message>
        <source>Export line...</source>
        <translation>Leitung exportieren...</translation>
    </message>
    <message>
        <source>Export frame...</source>
        <translation>Bild exportieren...</translation>
    </message>
    <message>
        <source>Wave Generator</source>
        <translation>Wave Generator</translation>
    </message>
    <message>
        <source>Materials Design</source>
        <translation>Materials Design</translation>
    </message>
    <message>
        <source>Problem parameters</source>
        <translation>Problem parameters</translation>
    </message>
    <message>
        <source>Right button: Instruments, Probe here, Single step, Export...</source>
        <translation>Rechte Maustaste: Instrumente, Sonde hier, Einzelschritt, Exportieren...</translation>
    </message>
    <message>
        <source>Probe here (cell %1)</source>
        <translation>Sonde hier (Zelle %1)</translation>
    </message>
    <message>
        <source>: %1 probes already</source>
        <translation>: schon %1 Sonden</translation>
    </message>
    <message>
        <source>: probed already</source>
        <translation>: schon gemessen</translation>
    </message>
    <message>
        <source>Record ex and hy at this cell every step</source>
        <translation>ex und hy in dieser Zelle bei jedem Schritt aufzeichnen</translation>
    </message>
    <message>
        <source>Export line</source>
        <translation>Leitung exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV-Dateien (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Export frame</source>
        <translation>Bild exportieren</translation>
    </message>
    <message>
        <source>PNG images (*.png);;All files (*)</source>
        <translation>PNG-Bilder (*.png);;Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Lab workspace...</source>
        <translation>Labor-Arbeitsbereich...</translation>
    </message>
    <message>
        <source>One resizable window with the view, the run&apos;s controls and menus</source>
        <translation>Ein Fenster veränderlicher Größe mit der Ansicht, den Steuerelementen des Laufs und Menüs</translation>
    </message>
    <message>
        <source>Colour gain</source>
        <translation>Farbverstärkung</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Save the changes to %1 before quitting?</source>
        <translation>Die Änderungen an %1 vor dem Beenden speichern?</translation>
    </message>
    <message>
        <source>Name and description</source>
        <translation>Name und Beschreibung</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
</context>
<context>
    <name>SetupActions</name>
    <message>
        <source>%1 is left as it was: %2</source>
        <translation>%1 bleibt unverändert: %2</translation>
    </message>
    <message>
        <source>Tamsevo setups (*.tamsevo.json *.json);;All files (*)</source>
        <translation>Tamsevo-Aufbauten (*.tamsevo.json *.json);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Open setup...</source>
        <translation>Aufbau öffnen...</translation>
    </message>
    <message>
        <source>Save setup</source>
        <translation>Aufbau speichern</translation>
    </message>
    <message>
        <source>Save setup as...</source>
        <translation>Aufbau speichern unter...</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Back to step 0, keeping the materials, the ends, the source and the probes</source>
        <translation>Zurück zu Schritt 0; Materialien, Enden, Quelle und Sonden bleiben</translation>
    </message>
    <message>
        <source>Name and description...</source>
        <translation>Name und Beschreibung...</translation>
    </message>
    <message>
        <source>The setup&apos;s name and what to watch and measure in it, to read or edit</source>
        <translation>Der Name des Aufbaus und was darin zu beobachten und zu messen ist, zum Lesen oder Bearbeiten</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Recent setups</source>
        <translation>Zuletzt geöffnete Aufbauten</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>Beispiele</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>%1 rückgängig machen</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>%1 wiederherstellen</translation>
    </message>
    <message>
        <source>profile change</source>
        <translation>Profiländerung</translation>
    </message>
    <message>
        <source>ends</source>
        <translation>Enden</translation>
    </message>
    <message>
        <source>new line</source>
        <translation>neue Leitung</translation>
    </message>
    <message>
        <source>probes</source>
        <translation>Sonden</translation>
    </message>
    <message>
        <source>source modes</source>
        <translation>Quellenmodi</translation>
    </message>
    <message>
        <source>source change</source>
        <translation>Quellenänderung</translation>
    </message>
    <message>
        <source>spectrum settings</source>
        <translation>Spektrumseinstellungen</translation>
    </message>
    <message>
        <source>pace</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>The setup&apos;s spectrum asks for %1 steps; Instruments&apos; steps box takes %2 to %3 (the most that the measured lines of this setup hold), so it holds %4.</source>
        <translation>Das Spektrum des Aufbaus verlangt %1 Schritte; das Eingabefeld der Schritte in den Instrumenten nimmt %2 bis %3 (das Meiste, was die gemessenen Leitungen dieses Aufbaus fassen), also hält es %4.</translation>
    </message>
    <message>
        <source>Open setup</source>
        <translation>Aufbau öffnen</translation>
    </message>
    <message>
        <source>The setup was not opened, and nothing has changed.

%1</source>
        <translation>Der Aufbau wurde nicht geöffnet, und nichts hat sich geändert.

%1</translation>
    </message>
    <message>
        <source>open %1</source>
        <translation>%1 öffnen</translation>
    </message>
    <message>
        <source>Instruments holds at most %1 probes: the setup&apos;s probes at cells %2 were left out.</source>
        <translation>Die Instrumente fassen höchstens %1 Sonden: Die Sonden des Aufbaus bei den Zellen %2 wurden ausgelassen.</translation>
    </message>
    <message>
        <source>untitled</source>
        <translation>unbenannt</translation>
    </message>
    <message>
        <source>No description.</source>
        <translation>Keine Beschreibung.</translation>
    </message>
    <message>
        <source>name and description</source>
        <translation>Name und Beschreibung</translation>
    </message>
    <message>
        <source>the untitled setup</source>
        <translation>den unbenannten Aufbau</translation>
    </message>
    <message>
        <source>The examples stay as they were installed: save the setup to a file of your own, outside the examples&apos; folder.

%1</source>
        <translation>Die Beispiele bleiben, wie sie installiert wurden: Speichern Sie den Aufbau in eine eigene Datei außerhalb des Beispielordners.

%1</translation>
    </message>
    <message>
        <source>The setup was not saved, and any file of that name is as it was.

%1</source>
        <translation>Der Aufbau wurde nicht gespeichert, und eine Datei dieses Namens ist unverändert.

%1</translation>
    </message>
    <message>
        <source>reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Save setup as</source>
        <translation>Aufbau speichern unter</translation>
    </message>
    <message>
        <source>No recent setups</source>
        <translation>Keine zuletzt geöffneten Aufbauten</translation>
    </message>
    <message>
        <source>No examples found</source>
        <translation>Keine Beispiele gefunden</translation>
    </message>
    <message>
        <source>lab source</source>
        <translation>Laborquelle</translation>
    </message>
</context>
<context>
    <name>WorkspaceWindow</name>
    <message>
        <source>Tamsevo workspace - %1%2</source>
        <translation>Tamsevo-Arbeitsbereich - %1%2</translation>
    </message>
    <message>
        <source>untitled</source>
        <translation>unbenannt</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Start or stop the run</source>
        <translation>Den Lauf starten oder anhalten</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Schritt</translation>
    </message>
    <message>
        <source>One time step, with the run stopped</source>
        <translation>Ein Zeitschritt bei angehaltenem Lauf</translation>
    </message>
    <message>
        <source>Run N</source>
        <translation>N laufen</translation>
    </message>
    <message>
        <source>Run the number of steps in the box, then stop</source>
        <translation>Die Zahl der Schritte im Eingabefeld laufen, dann anhalten</translation>
    </message>
    <message>
        <source>Flat out</source>
        <translation>Vollgas</translation>
    </message>
    <message>
        <source>Steps back to back, as fast as the machine goes</source>
        <translation>Schritt auf Schritt, so schnell die Maschine kann</translation>
    </message>
    <message>
        <source>Export line...</source>
        <translation>Leitung exportieren...</translation>
    </message>
    <message>
        <source>Save ex, hy and the constant of every cell as CSV</source>
        <translation>ex, hy und die Konstante jeder Zelle als CSV speichern</translation>
    </message>
    <message>
        <source>Export frame...</source>
        <translation>Bild exportieren...</translation>
    </message>
    <message>
        <source>Save the view as a PNG image</source>
        <translation>Die Ansicht als PNG-Bild speichern</translation>
    </message>
    <message>
        <source>Export traces...</source>
        <translation>Verläufe exportieren...</translation>
    </message>
    <message>
        <source>Save the probes&apos; traces as CSV</source>
        <translation>Die Verläufe der Sonden als CSV speichern</translation>
    </message>
    <message>
        <source>Export spectrum...</source>
        <translation>Spektrum exportieren...</translation>
    </message>
    <message>
        <source>Save the last measured spectrum as CSV</source>
        <translation>Das zuletzt gemessene Spektrum als CSV speichern</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>End the program</source>
        <translation>Das Programm beenden</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Give the cells dragged on the profile the constant in the box</source>
        <translation>Den auf dem Profil gezogenen Zellen die Konstante im Eingabefeld geben</translation>
    </message>
    <message>
        <source>Apply conductivity</source>
        <translation>Leitfähigkeit anwenden</translation>
    </message>
    <message>
        <source>Give the cells dragged on the profile the conductivity in the box</source>
        <translation>Den auf dem Profil gezogenen Zellen die Leitfähigkeit im Eingabefeld geben</translation>
    </message>
    <message>
        <source>Matched ends...</source>
        <translation>Angepasste Enden...</translation>
    </message>
    <message>
        <source>The cells of each absorbing end&apos;s matched layer (0: the two-step end)</source>
        <translation>Die Zellen der angepassten Schicht jedes absorbierenden Endes (0: das Zweischritt-Ende)</translation>
    </message>
    <message>
        <source>x1</source>
        <translation>x1</translation>
    </message>
    <message>
        <source>x2</source>
        <translation>x2</translation>
    </message>
    <message>
        <source>x5</source>
        <translation>x5</translation>
    </message>
    <message>
        <source>x10</source>
        <translation>x10</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Colours %1 as bright: x1 is the main window&apos;s</source>
        <translation>Farben %1 so hell: x1 ist die des Hauptfensters</translation>
    </message>
    <message>
        <source>The gain follows the field&apos;s peak, held a second</source>
        <translation>Die Verstärkung folgt dem Höchstwert des Feldes, eine Sekunde gehalten</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>Fill the screen, for a projector; again to leave it</source>
        <translation>Den Bildschirm füllen, für einen Projektor; erneut, um es zu verlassen</translation>
    </message>
    <message>
        <source>Legend</source>
        <translation>Legende</translation>
    </message>
    <message>
        <source>Show what field each colour means</source>
        <translation>Zeigen, welches Feld jede Farbe bedeutet</translation>
    </message>
    <message>
        <source>Cell axis</source>
        <translation>Zellenachse</translation>
    </message>
    <message>
        <source>Show the cell numbers under the view</source>
        <translation>Die Zellennummern unter der Ansicht zeigen</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Größer</translation>
    </message>
    <message>
        <source>Show half as many cells</source>
        <translation>Halb so viele Zellen zeigen</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Kleiner</translation>
    </message>
    <message>
        <source>Show twice as many cells</source>
        <translation>Doppelt so viele Zellen zeigen</translation>
    </message>
    <message>
        <source>Whole line</source>
        <translation>Alle Zellen</translation>
    </message>
    <message>
        <source>Show every cell of the line</source>
        <translation>Jede Zelle der Leitung zeigen</translation>
    </message>
    <message>
        <source>Main window&apos;s cells</source>
        <translation>Wie Hauptfenster</translation>
    </message>
    <message>
        <source>Show the 901 cells the main window&apos;s field view shows</source>
        <translation>Die 901 Zellen zeigen, die die Feldansicht des Hauptfensters zeigt</translation>
    </message>
    <message>
        <source>Main window</source>
        <translation>Hauptfenster</translation>
    </message>
    <message>
        <source>The window &quot;Tamsevo&quot; with its Start and Stop</source>
        <translation>Das Fenster „Tamsevo“ mit seinem Start und Stop</translation>
    </message>
    <message>
        <source>Wave Generator</source>
        <translation>Wave Generator</translation>
    </message>
    <message>
        <source>The source&apos;s waveform</source>
        <translation>Die Wellenform der Quelle</translation>
    </message>
    <message>
        <source>Materials Design</source>
        <translation>Materials Design</translation>
    </message>
    <message>
        <source>Layers and ranges of constants; stops the run</source>
        <translation>Schichten und Bereiche von Konstanten; hält den Lauf an</translation>
    </message>
    <message>
        <source>Problem parameters</source>
        <translation>Problem parameters</translation>
    </message>
    <message>
        <source>The ends and a fresh line</source>
        <translation>Die Enden und eine frische Leitung</translation>
    </message>
    <message>
        <source>Instruments</source>
        <translation>Instrumente</translation>
    </message>
    <message>
        <source>Probes, traces, source modes, spectra</source>
        <translation>Sonden, Verläufe, Quellenmodi, Spektren</translation>
    </message>
    <message>
        <source>Open the workspace at start</source>
        <translation>Beim Start den Arbeitsbereich öffnen</translation>
    </message>
    <message>
        <source>Start with this window instead of the main window; tamsevo --classic overrides it</source>
        <translation>Mit diesem Fenster statt dem Hauptfenster beginnen; tamsevo --classic setzt sich darüber hinweg</translation>
    </message>
    <message>
        <source>Guide</source>
        <translation>Anleitung</translation>
    </message>
    <message>
        <source>What the colours, curves and controls mean</source>
        <translation>Was die Farben, Kurven und Steuerelemente bedeuten</translation>
    </message>
    <message>
        <source>About Tamsevo</source>
        <translation>Über Tamsevo</translation>
    </message>
    <message>
        <source>The program and its version</source>
        <translation>Das Programm und seine Version</translation>
    </message>
    <message>
        <source>Source modes</source>
        <translation>Quellenmodi</translation>
    </message>
    <message>
        <source>Probes and traces</source>
        <translation>Sonden und Verläufe</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Spektrum</translation>
    </message>
    <message>
        <source>Show or hide the panel &quot;%1&quot;</source>
        <translation>Den Bereich „%1“ zeigen oder verbergen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Setup</source>
        <translation>&amp;Aufbau</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Lauf</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>An&amp;sicht</translation>
    </message>
    <message>
        <source>Colour gain</source>
        <translation>Farbverstärkung</translation>
    </message>
    <message>
        <source>Panels</source>
        <translation>Bereiche</translation>
    </message>
    <message>
        <source>&amp;Windows</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Lauf</translation>
    </message>
    <message>
        <source>Steps that Run N takes</source>
        <translation>Schritte, die „N laufen“ macht</translation>
    </message>
    <message>
        <source> Pace </source>
        <translation> Tempo </translation>
    </message>
    <message>
        <source>View and edit</source>
        <translation>Ansicht und Bearbeiten</translation>
    </message>
    <message>
        <source>Gain %1</source>
        <translation>Verstärkung %1</translation>
    </message>
    <message>
        <source>Colour gain: x1 is the main window&apos;s colours</source>
        <translation>Farbverstärkung: x1 sind die Farben des Hauptfensters</translation>
    </message>
    <message>
        <source> Constant </source>
        <translation> Konstante </translation>
    </message>
    <message>
        <source>A dielectric constant from 1 to 15 for the cells dragged on the profile</source>
        <translation>Eine Dielektrizitätskonstante von 1 bis 15 für die auf dem Profil gezogenen Zellen</translation>
    </message>
    <message>
        <source> Conductivity </source>
        <translation> Leitfähigkeit </translation>
    </message>
    <message>
        <source>A conductivity G = sigma dt / eps0 from 0 (none) for the cells dragged on the profile</source>
        <translation>Eine Leitfähigkeit G = sigma dt / eps0 ab 0 (keine) für die auf dem Profil gezogenen Zellen</translation>
    </message>
    <message>
        <source>The cell under the pointer: its fields and dielectric constant</source>
        <translation>Die Zelle unter dem Zeiger: ihre Felder und Dielektrizitätskonstante</translation>
    </message>
    <message>
        <source>Time steps since the line was cleared</source>
        <translation>Zeitschritte, seit die Leitung geleert wurde</translation>
    </message>
    <message>
        <source>The main window&apos;s time label</source>
        <translation>Die Zeitanzeige des Hauptfensters</translation>
    </message>
    <message>
        <source>The steps times the Wave Generator&apos;s time step</source>
        <translation>Die Schritte mal Zeitschritt des Wave Generator</translation>
    </message>
    <message>
        <source>cell -</source>
        <translation>Zelle -</translation>
    </message>
    <message>
        <source>cell %1   ex %2   hy %3   eps %4</source>
        <translation>Zelle %1   ex %2   hy %3   eps %4</translation>
    </message>
    <message>
        <source>step %1</source>
        <translation>Schritt %1</translation>
    </message>
    <message>
        <source>time label: %1</source>
        <translation>Zeitanzeige: %1</translation>
    </message>
    <message>
        <source>Wave Generator clock: no time step yet</source>
        <translation>Uhr des Wave Generator: noch kein Zeitschritt</translation>
    </message>
    <message>
        <source>Wave Generator clock: %1 %2</source>
        <translation>Uhr des Wave Generator: %1 %2</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>flat out</source>
        <translation>Vollgas</translation>
    </message>
    <message>
        <source>%1 steps/s</source>
        <translation>%1 Schritte/s</translation>
    </message>
    <message>
        <source>Drag on the profile first to choose the cells</source>
        <translation>Ziehen Sie zuerst auf dem Profil, um die Zellen zu wählen</translation>
    </message>
    <message>
        <source>Conductivity not applied: %1</source>
        <translation>Leitfähigkeit nicht angewendet: %1</translation>
    </message>
    <message>
        <source>A matched end has 0 to %1 cells</source>
        <translation>Ein angepasstes Ende hat 0 bis %1 Zellen</translation>
    </message>
    <message>
        <source>Matched ends</source>
        <translation>Angepasste Enden</translation>
    </message>
    <message>
        <source>two-step end</source>
        <translation>Zweischritt-Ende</translation>
    </message>
    <message>
        <source>Cells of each end&apos;s graded absorbing layer, used while that end absorbs; 0 is the two-step end.</source>
        <translation>Zellen der abgestuften absorbierenden Schicht jedes Endes, genutzt, solange dieses Ende absorbiert; 0 ist das Zweischritt-Ende.</translation>
    </message>
    <message>
        <source>Left end</source>
        <translation>Linkes Ende</translation>
    </message>
    <message>
        <source>Right end</source>
        <translation>Rechtes Ende</translation>
    </message>
    <message>
        <source>Export line</source>
        <translation>Leitung exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV-Dateien (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Export frame</source>
        <translation>Bild exportieren</translation>
    </message>
    <message>
        <source>PNG images (*.png);;All files (*)</source>
        <translation>PNG-Bilder (*.png);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Tamsevo workspace guide</source>
        <translation>Anleitung zum Tamsevo-Arbeitsbereich</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Tamsevo&lt;/b&gt; %1&lt;/p&gt;&lt;p&gt;A one-dimensional FDTD simulator of an electromagnetic pulse, with a lab for measuring what the line does.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Tamsevo&lt;/b&gt; %1&lt;/p&gt;&lt;p&gt;Ein eindimensionaler FDTD-Simulator eines elektromagnetischen Pulses, mit einem Labor, um zu messen, was die Leitung tut.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Constant not applied: %1</source>
        <translation>Konstante nicht angewendet: %1</translation>
    </message>
    <message>
        <source>Steps of Run N</source>
        <translation>Schritte von „N laufen“</translation>
    </message>
    <message>
        <source>Pace</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Dielectric constant</source>
        <translation>Dielektrizitätskonstante</translation>
    </message>
    <message>
        <source>Conductivity</source>
        <translation>Leitfähigkeit</translation>
    </message>
    <message>
        <source>Line view</source>
        <translation>Leitungsansicht</translation>
    </message>
    <message>
        <source>The field over the dielectric profile. Space starts and stops the run, the full stop takes one step; drag on the profile to choose cells.</source>
        <translation>Das Feld über dem dielektrischen Profil. Die Leertaste startet und hält den Lauf an, der Punkt macht einen Schritt; ziehen Sie auf dem Profil, um Zellen zu wählen.</translation>
    </message>
    <message>
        <source>%1 steps a second</source>
        <translation>%1 Schritte je Sekunde</translation>
    </message>
    <message>
        <source>Text %1 times the program&apos;s, for a projector</source>
        <translation>Text %1-mal so groß wie der des Programms, für einen Projektor</translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>Textgröße</translation>
    </message>
    <message>
        <source>Steps a second, 10 to 100,000 in round stops; at the right end flat out</source>
        <translation>Schritte je Sekunde, 10 bis 100.000 in runden Stufen; am rechten Ende Vollgas</translation>
    </message>
    <message>
        <source>Energy</source>
        <translation>Energie</translation>
    </message>
    <message>
        <source> Energy: </source>
        <translation> Energie: </translation>
    </message>
    <message>
        <source>Wave Generator clock: none, its time step is 0</source>
        <translation>Uhr des Wave Generator: keine, sein Zeitschritt ist 0</translation>
    </message>
    <message>
        <source>A first run goes at the normal pace, %1 steps a second, so that it can be watched; Flat out or the slider chooses another</source>
        <translation>Ein erster Lauf geht mit dem normalen Tempo, %1 Schritte je Sekunde, damit man ihm zusehen kann; Vollgas oder der Regler wählt ein anderes</translation>
    </message>
    <message>
        <source>, watchable first run</source>
        <translation>, erster Lauf zum Zusehen</translation>
    </message>
    <message>
        <source>A first Start goes at the normal pace so that the run can be watched; Flat out or the slider chooses another pace</source>
        <translation>Ein erster Start geht mit dem normalen Tempo, damit man dem Lauf zusehen kann; Vollgas oder der Regler wählt ein anderes Tempo</translation>
    </message>
    <message>
        <source>The run&apos;s pace</source>
        <translation>Das Tempo des Laufs</translation>
    </message>
    <message>
        <source>&lt;h3&gt;The workspace&lt;/h3&gt;&lt;p&gt;&lt;b&gt;The field view&lt;/b&gt; shows the line of cells from left to right. Each column&apos;s colour is the electric field ex there: black is no field, red a positive field, blue a negative one, brighter as it grows, turning to yellow or cyan beyond the level. The legend under the view shows which field each colour means. Where several cells share a column, the strongest of them gives the colour, so no pulse is lost.&lt;/p&gt;&lt;p&gt;&lt;b&gt;The yellow curve&lt;/b&gt; over the colours is the magnetic field hy, on -2 to 2.&lt;/p&gt;&lt;p&gt;&lt;b&gt;The profile&lt;/b&gt; under it is the dielectric constant of each cell, 0 at the bottom to 15 at the top. Drag on it to choose cells, type a constant from 1 to 15 in the box on the toolbar and press Apply (or Return). The conductivity box beside it gives them a loss, G = sigma dt / eps0 from 0 (none), with Apply conductivity; Setup &gt; Matched ends... sets the cells of each absorbing end&apos;s matched layer.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Gain&lt;/b&gt; (View menu, Alt+1, 2, 5, 0, A) makes weak fields visible: x1 shows the colours of the main window, x2, x5 and x10 saturate at a half, a fifth and a tenth of that, and Automatic follows the strongest field in view.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Run&lt;/b&gt;: Space starts and stops, &quot;.&quot; takes one step, Run N takes the steps in the box, the pace slider sets steps a second in round stops (right end: flat out), and Slow, Normal and Fast are 20, 200 and 2,000 steps a second. A first Start with the pace flat out goes at Normal, so that the run can be watched; Flat out after it runs flat out. The wheel zooms about the pointer; Ctrl+0 shows the whole line.&lt;/p&gt;&lt;p&gt;&lt;b&gt;The energy meter&lt;/b&gt; under the panels shows where the line&apos;s energy is: left of the structure (the cells whose constant differs from the source cell&apos;s), inside it and right of it, as fractions of the whole.&lt;/p&gt;&lt;p&gt;&lt;b&gt;For a projector&lt;/b&gt;: View &amp;gt; Text size makes every text of the workspace larger, its charts&apos; too; F11 fills the screen.&lt;/p&gt;&lt;p&gt;&lt;b&gt;The right button&lt;/b&gt; on the view: Probe here (or remove the probe), the constant or conductivity for the cells chosen, zoom to them, clear the choice, the whole line.&lt;/p&gt;&lt;p&gt;&lt;b&gt;A lab source&lt;/b&gt; (the panel &quot;Source modes&quot;): a tone burst or a continuous sine at a frequency in cycles a step, in place of the Wave Generator&apos;s pulse.&lt;/p&gt;&lt;p&gt;The status bar reads the cell under the pointer, the step count, the main window&apos;s time label and the Wave Generator&apos;s clock (steps times its time step).&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Der Arbeitsbereich&lt;/h3&gt;&lt;p&gt;&lt;b&gt;Die Feldansicht&lt;/b&gt; zeigt die Leitung der Zellen von links nach rechts. Die Farbe jeder Spalte ist das elektrische Feld ex dort: Schwarz ist kein Feld, Rot ein positives Feld, Blau ein negatives, heller, je stärker es wird, jenseits der Stufe in Gelb oder Cyan übergehend. Die Legende unter der Ansicht zeigt, welches Feld jede Farbe bedeutet. Wo sich mehrere Zellen eine Spalte teilen, gibt die stärkste von ihnen die Farbe, sodass kein Puls verloren geht.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Die gelbe Kurve&lt;/b&gt; über den Farben ist das magnetische Feld hy, auf -2 bis 2.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Das Profil&lt;/b&gt; darunter ist die Dielektrizitätskonstante jeder Zelle, 0 unten bis 15 oben. Ziehen Sie darauf, um Zellen zu wählen, geben Sie eine Konstante von 1 bis 15 in das Eingabefeld der Werkzeugleiste ein und drücken Sie Anwenden (oder die Eingabetaste). Das Eingabefeld der Leitfähigkeit daneben gibt ihnen einen Verlust, G = sigma dt / eps0 ab 0 (keiner), mit Leitfähigkeit anwenden; Aufbau &gt; Angepasste Enden... legt die Zellen der angepassten Schicht jedes absorbierenden Endes fest.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Verstärkung&lt;/b&gt; (Menü Ansicht, Alt+1, 2, 5, 0, A) macht schwache Felder sichtbar: x1 zeigt die Farben des Hauptfensters, x2, x5 und x10 sättigen bei einer Hälfte, einem Fünftel und einem Zehntel davon, und Automatisch folgt dem stärksten Feld in der Ansicht.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Lauf&lt;/b&gt;: Leertaste startet und hält an, „.“ macht einen Schritt, „N laufen“ macht die Schritte im Eingabefeld, der Tempo-Regler stellt die Schritte je Sekunde in runden Stufen ein (rechtes Ende: Vollgas), und Langsam, Normal und Schnell sind 20, 200 und 2.000 Schritte je Sekunde. Ein erster Start bei Vollgas läuft mit Normal, damit man dem Lauf zusehen kann; Vollgas danach läuft mit Vollgas. Das Mausrad zoomt um den Zeiger; Strg+0 zeigt die ganze Leitung.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Die Energieanzeige&lt;/b&gt; unter den Bereichen zeigt, wo die Energie der Leitung ist: links der Struktur (der Zellen, deren Konstante sich von der der Quellzelle unterscheidet), in ihr und rechts von ihr, als Anteile des Ganzen.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Für einen Projektor&lt;/b&gt;: Ansicht &amp;gt; Textgröße macht jeden Text des Arbeitsbereichs größer, auch den seiner Diagramme; F11 füllt den Bildschirm.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Die rechte Maustaste&lt;/b&gt; auf der Ansicht: Sonde hier (oder die Sonde entfernen), die Konstante oder Leitfähigkeit für die gewählten Zellen, auf sie zoomen, die Auswahl aufheben, die ganze Leitung.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Eine Laborquelle&lt;/b&gt; (der Bereich „Quellenmodi“): ein Tonburst oder ein Dauersinus bei einer Frequenz in Perioden je Schritt, anstelle des Pulses des Wave Generator.&lt;/p&gt;&lt;p&gt;Die Statusleiste zeigt die Zelle unter dem Zeiger, die Schrittzahl, die Zeitanzeige des Hauptfensters und die Uhr des Wave Generator (Schritte mal sein Zeitschritt).&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Groß</translation>
    </message>
    <message>
        <source>Larger</source>
        <translation>Sehr groß</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>Langsam</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Schnell</translation>
    </message>
</context>
</TS>
