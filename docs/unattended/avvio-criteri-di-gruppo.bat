@echo off
rem Script di avvio dei Criteri di gruppo (Configurazione computer > Criteri >
rem Impostazioni di Windows > Script (avvio/arresto) > Avvio). Gira come SYSTEM
rem all'avvio del computer, prima di ogni accesso, senza nessuno allo schermo.
rem Aggiorna COMUNI una volta per versione del programma: dopo un aggiornamento
rem riuscito lascia un segno in %ProgramData%\AggiornaComuni e agli avvii
rem seguenti non fa piu' nulla. Il registro va li' accanto.
setlocal
set cartella=C:\Zorv\Orvanto
set dati=%ProgramData%\AggiornaComuni
set segno=%dati%\aggiornato-1.0.txt
if exist "%segno%" exit /b 0
if not exist "%dati%" mkdir "%dati%"
cd /d "%cartella%"
"%cartella%\AggiornaComuni.exe" /VERYSILENT /LOG="%dati%\AggiornaComuni.log"
set esito=%ERRORLEVEL%
rem 0: tutto scritto; 1: scritto, ma qualche comune rifiutato (nel registro).
if %esito% LEQ 1 > "%segno%" echo %date% %time% codice %esito%
exit /b %esito%
