# Writes the desktop entry for the program installed at PROGRAM:
#   cmake -DTEMPLATE=<tavimo.desktop.in> -DPROGRAM=<installed binary> -DOUT=<entry> -P ...
# The Exec line runs the program from a shell (to make and enter the inventory folder), so
# its path is quoted twice: for the shell inside single quotes, then for the entry's own
# rules (a double-quoted argument escapes " ` $ and \, every \ is written as \\ and every %
# as %%), whatever spaces or quotes the install prefix holds.
string(REPLACE "'" "'\\''" shell_quoted "${PROGRAM}")
set(shell_quoted "'${shell_quoted}'")
set(command "mkdir -p ~/Tavimo && cd ~/Tavimo && exec ${shell_quoted}")
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" command "${command}")
string(REPLACE "\\" "\\\\" command "${command}")
string(REPLACE "%" "%%" command "${command}")
set(TAVIMO_DESKTOP_EXEC "sh -c \"${command}\"")
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
