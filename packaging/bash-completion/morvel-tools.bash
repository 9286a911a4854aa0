# bash completion for the MORVEL programs: installed once under each program's name, with the
# line that binds it to that program added (cmake/install.cmake).
# Options come from the program's own --help, so they follow the installed version.
_morvel_tools() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local program=${1##*/}
  if [[ $cur == -* ]]; then
    local options
    options=$("$1" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u)
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return
  fi
  case $program:$prev in
    morvel:--input | morvel:--trace | morvel:--capture-audio | morvel:--dump-frame)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    morvel:--scale) mapfile -t COMPREPLY < <(compgen -W "fit integer smooth" -- "$cur") ;;
    morvel:*) mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
    mvcc:-o | mvcc:--check) mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
    mvcc:--lang) mapfile -t COMPREPLY < <(compgen -W "ja en" -- "$cur") ;;
    mvcc:*) mapfile -t COMPREPLY < <(compgen -f -X '!*.mvs' -- "$cur"; compgen -d -- "$cur") ;;
    mvpack:*)
      if ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "create list extract append" -- "$cur")
      else
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      fi ;;
    *) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
  esac
}
