// The main program's library; its windows and start-up are added beside this file.
