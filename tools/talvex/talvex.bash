# bash completion of the talvex tool: commands, options, sort names, locales and code pages.
_talvex() {
  local cur prev words cword
  _init_completion 2>/dev/null || {
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  }
  if [ "$cword" -eq 1 ]; then
    COMPREPLY=($(compgen -W "$(talvex --help 2>/dev/null | sed -n '/^commands:/,$s/^  \([a-z-]*\) .*/\1/p') --help --version" -- "$cur"))
    return
  fi
  local command=${words[1]}
  case $prev in
    --sort) COMPREPLY=($(compgen -W "$(talvex sorts 2>/dev/null | awk 'NR > 1 { print $1 }')" -- "$cur")); return ;;
    --locale) COMPREPLY=($(compgen -W "$(talvex locales 2>/dev/null | awk 'NR > 1 { print $2 }')" -- "$cur")); return ;;
    --from|--to|-f|-t)
      if [ "$command" = convert ]; then
        COMPREPLY=($(compgen -W "$(talvex convert -l 2>/dev/null | awk 'NR > 1 { for (i = 2; i <= NF; i++) print $i }')" -- "$cur"))
        return
      fi ;;
    --data|-T|--temporary-directory) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    -o|--output|--file) COMPREPLY=($(compgen -f -- "$cur")); return ;;
  esac
  if [ "$command" = case ] && [ "$cword" -eq 2 ]; then
    COMPREPLY=($(compgen -W "upper lower initcap special" -- "$cur"))
    return
  fi
  if [[ $cur == -* ]]; then
    local options
    options=$(talvex "$command" --help 2>/dev/null | grep -o -- '--[a-z-]*' | sort -u)
    COMPREPLY=($(compgen -W "$options --help --version" -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _talvex talvex
