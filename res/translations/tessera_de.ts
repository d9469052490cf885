<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CaptionButton</name>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximieren</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>ContextMenu</name>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>E&amp;infügen</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
</context>
<context>
    <name>DownloadBar</name>
    <message>
        <source>Download progress</source>
        <translation>Fortschritt des Downloads</translation>
    </message>
    <message>
        <source>Remove from the bar</source>
        <translation>Aus der Leiste entfernen</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>no permission to write the file</source>
        <translation>keine Berechtigung, die Datei zu schreiben</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>the file name is too long</source>
        <translation>der Dateiname ist zu lang</translation>
    </message>
    <message>
        <source>the file is too large for the disk</source>
        <translation>die Datei ist zu groß für den Datenträger</translation>
    </message>
    <message>
        <source>the file was blocked</source>
        <translation>die Datei wurde blockiert</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>die Datei konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>network error</source>
        <translation>Netzwerkfehler</translation>
    </message>
    <message>
        <source>the connection timed out</source>
        <translation>Zeitüberschreitung der Verbindung</translation>
    </message>
    <message>
        <source>the network is disconnected</source>
        <translation>das Netzwerk ist getrennt</translation>
    </message>
    <message>
        <source>the server went away</source>
        <translation>der Server ist nicht mehr erreichbar</translation>
    </message>
    <message>
        <source>the request was not valid</source>
        <translation>die Anfrage war ungültig</translation>
    </message>
    <message>
        <source>server error</source>
        <translation>Serverfehler</translation>
    </message>
    <message>
        <source>not authorized</source>
        <translation>nicht berechtigt</translation>
    </message>
    <message>
        <source>the server&apos;s certificate is not trusted</source>
        <translation>dem Zertifikat des Servers wird nicht vertraut</translation>
    </message>
    <message>
        <source>the server refused it</source>
        <translation>der Server hat den Download abgelehnt</translation>
    </message>
    <message>
        <source>the file is not on the server</source>
        <translation>die Datei ist nicht auf dem Server</translation>
    </message>
    <message>
        <source>the server sent less than it announced</source>
        <translation>der Server hat weniger gesendet als angekündigt</translation>
    </message>
    <message>
        <source>the server sent it elsewhere</source>
        <translation>der Server hat an eine andere Adresse umgeleitet</translation>
    </message>
    <message>
        <source>the browser stopped</source>
        <translation>der Browser wurde beendet</translation>
    </message>
    <message>
        <source>the download stopped</source>
        <translation>der Download wurde unterbrochen</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>Downloads</name>
    <message>
        <source>Download in progress</source>
        <translation>Download läuft</translation>
    </message>
    <message>
        <source>Downloads in progress</source>
        <translation>Downloads laufen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is still downloading.</source>
        <translation>„%1“ wird noch heruntergeladen.</translation>
    </message>
    <message>
        <source>%1 downloads are still running.</source>
        <translation>%1 Downloads laufen noch.</translation>
    </message>
    <message>
        <source>Quitting now cancels what has not arrived yet.</source>
        <translation>Wenn Sie jetzt beenden, wird abgebrochen, was noch nicht angekommen ist.</translation>
    </message>
    <message>
        <source>&amp;Quit anyway</source>
        <translation>Trotzdem &amp;beenden</translation>
    </message>
    <message>
        <source>&amp;Keep downloading</source>
        <translation>&amp;Weiter herunterladen</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Find in page</source>
        <translation>Auf der Seite suchen</translation>
    </message>
    <message>
        <source>Matches</source>
        <translation>Treffer</translation>
    </message>
    <message>
        <source>Previous match</source>
        <translation>Vorheriger Treffer</translation>
    </message>
    <message>
        <source>Next match</source>
        <translation>Nächster Treffer</translation>
    </message>
    <message>
        <source>Close find bar</source>
        <translation>Suchleiste schließen</translation>
    </message>
</context>
<context>
    <name>Keyring</name>
    <message>
        <source>no session bus</source>
        <translation>kein Sitzungsbus</translation>
    </message>
    <message>
        <source>no keyring service (org.freedesktop.secrets)</source>
        <translation>kein Schlüsselbunddienst (org.freedesktop.secrets)</translation>
    </message>
</context>
<context>
    <name>MainFrame</name>
    <message>
        <source>Sign &amp;out</source>
        <translation>&amp;Abmelden</translation>
    </message>
    <message>
        <source>S&amp;ign in…	Ctrl+Shift+L</source>
        <translation>&amp;Anmelden…	Ctrl+Shift+L</translation>
    </message>
    <message>
        <source>Start at &amp;login</source>
        <translation>Automatisch &amp;starten</translation>
    </message>
    <message>
        <source>The login cannot be kept: %1</source>
        <translation>Die Anmeldung kann nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>no keyring</source>
        <translation>kein Schlüsselbund</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
</context>
<context>
    <name>PageDialog</name>
    <message>
        <source>&amp;Leave</source>
        <translation>&amp;Verlassen</translation>
    </message>
    <message>
        <source>&amp;Stay</source>
        <translation>&amp;Bleiben</translation>
    </message>
    <message>
        <source>This page</source>
        <translation>Diese Seite</translation>
    </message>
    <message>
        <source>Prevent this page from creating additional dialogs</source>
        <translation>Diese Seite daran hindern, weitere Dialoge zu öffnen</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>%1 wants to share your screen and its sound.</source>
        <translation>%1 möchte Ihren Bildschirm und seinen Ton freigeben.</translation>
    </message>
    <message>
        <source>%1 wants to share your screen.</source>
        <translation>%1 möchte Ihren Bildschirm freigeben.</translation>
    </message>
    <message>
        <source>%1 wants to use your microphone and camera.</source>
        <translation>%1 möchte Ihr Mikrofon und Ihre Kamera verwenden.</translation>
    </message>
    <message>
        <source>%1 wants to use your camera.</source>
        <translation>%1 möchte Ihre Kamera verwenden.</translation>
    </message>
    <message>
        <source>%1 wants to use your microphone.</source>
        <translation>%1 möchte Ihr Mikrofon verwenden.</translation>
    </message>
    <message>
        <source>%1 wants to show notifications.</source>
        <translation>%1 möchte Benachrichtigungen anzeigen.</translation>
    </message>
    <message>
        <source>%1 wants to know your location.</source>
        <translation>%1 möchte Ihren Standort erfahren.</translation>
    </message>
    <message>
        <source>%1 wants to hide and lock your mouse pointer.</source>
        <translation>%1 möchte Ihren Mauszeiger ausblenden und sperren.</translation>
    </message>
    <message>
        <source>A local page</source>
        <translation>Eine lokale Seite</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Zulassen</translation>
    </message>
    <message>
        <source>Deny</source>
        <translation>Ablehnen</translation>
    </message>
</context>
<context>
    <name>Printing</name>
    <message>
        <source>The page could not be printed.</source>
        <translation>Die Seite konnte nicht gedruckt werden.</translation>
    </message>
    <message>
        <source>The page could not be printed to &quot;%1&quot;.</source>
        <translation>Die Seite konnte nicht nach „%1“ gedruckt werden.</translation>
    </message>
    <message>
        <source>Printing failed</source>
        <translation>Drucken fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>QWebEnginePage</name>
    <message>
        <source>Are you sure you want to leave this page? Changes that you made may not be saved.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SignIn</name>
    <message>
        <source>Sign in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Benutzer:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Stay signed in on this computer</source>
        <translation>Auf diesem Computer angemeldet bleiben</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Tessera login for %1 at %2</source>
        <translation>Tessera-Anmeldung für %1 bei %2</translation>
    </message>
</context>
<context>
    <name>StoppedPage</name>
    <message>
        <source>The page stopped at URL %1: its process was killed (exit code %2).</source>
        <translation>Die Seite unter URL %1 wurde angehalten: Ihr Prozess wurde beendet (Exit-Code %2).</translation>
    </message>
    <message>
        <source>The page stopped at URL %1: its process crashed (exit code %2).</source>
        <translation>Die Seite unter URL %1 wurde angehalten: Ihr Prozess ist abgestürzt (Exit-Code %2).</translation>
    </message>
    <message>
        <source>The page stopped at URL %1: its process ended (exit code %2).</source>
        <translation>Die Seite unter URL %1 wurde angehalten: Ihr Prozess hat sich beendet (Exit-Code %2).</translation>
    </message>
    <message>
        <source>It loads again in a moment.</source>
        <translation>Sie wird gleich neu geladen.</translation>
    </message>
    <message>
        <source>Choose Refresh from the context menu or press F5 to load it again.</source>
        <translation>Wählen Sie „Refresh“ im Kontextmenü oder drücken Sie F5, um sie neu zu laden.</translation>
    </message>
</context>
<context>
    <name>Storage</name>
    <message>
        <source>Nothing is saved: the storage folder %1 is read-only</source>
        <translation>Es wird nichts gespeichert: Der Speicherordner %1 ist schreibgeschützt</translation>
    </message>
</context>
<context>
    <name>SystemMenu</name>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Move</source>
        <translation>&amp;Verschieben</translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation>&amp;Größe ändern</translation>
    </message>
    <message>
        <source>Mi&amp;nimize</source>
        <translation>Mi&amp;nimieren</translation>
    </message>
    <message>
        <source>Ma&amp;ximize</source>
        <translation>Ma&amp;ximieren</translation>
    </message>
    <message>
        <source>&amp;Close	Alt+F4</source>
        <translation>&amp;Schließen	Alt+F4</translation>
    </message>
</context>
</TS>
