@echo off
rem Aggiorna la tabella COMUNI senza finestra e dice com'e' andata.
rem Va nella cartella dell'applicazione, accanto ad AggiornaComuni.exe, a
rem Orvanto.exe e al suo config.ini (per esempio C:\Zorv\Orvanto\).
rem Il codice d'uscita del file e' quello del programma.
setlocal
cd /d "%~dp0"
"%~dp0AggiornaComuni.exe" /VERYSILENT /LOG="%~dp0AggiornaComuni.log"
set esito=%ERRORLEVEL%
if %esito% EQU 0 echo COMUNI aggiornata.
if %esito% EQU 1 echo COMUNI aggiornata, ma alcuni comuni sono stati rifiutati: vedere AggiornaComuni.log.
if %esito% EQU 2 echo Nessuna installazione trovata.
if %esito% EQU 3 echo Il database non si raggiunge o non si apre: vedere AggiornaComuni.log.
if %esito% EQU 4 echo Aggiornamento non riuscito, la tabella conserva le sue righe: vedere AggiornaComuni.log.
if %esito% EQU 5 echo Riga di comando non valida.
if %esito% EQU 6 echo Interrotto (fine della sessione di Windows), la tabella conserva le sue righe.
if %esito% EQU 7 echo La finestra non si puo' mostrare.
exit /b %esito%
