# bash completion for veilpost-cli                                     -*- shell-script -*-
#
# Commands, options and the choices of options come from the tool's own --help, so completion
# always matches the installed version. Needs the helpers of the bash-completion package, which
# is what loads this file from /usr/share/bash-completion/completions.

# The entries of one section ("Options", "Positionals", "Subcommands") of a help text, one a
# line: the names and the value type, without the description.
_veilpost_cli_section()
{
    local help=$1 section=$2
    awk -v section="$section:" '
        $0 == section { inside = 1; next }
        /^[^ ]/ || /^$/ { inside = 0 }
        inside && /^  [^ ]/ { sub(/^  /, ""); sub(/   +.*/, ""); print }
    ' <<<"$help"
}

_veilpost_cli()
{
    local cur prev words cword split
    _init_completion -s -n : || return

    local program=${words[0]}
    [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
    local help
    help=$("$program" --help 2>/dev/null) || return

    # Walk the words before the cursor: command words narrow the help, everything else counts
    # as a positional argument unless it is an option or an option's value.
    local -a command=()
    local i word entry positional=0 expect_value=
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        if [[ $expect_value ]]; then
            expect_value=
            continue
        fi
        if [[ $word == -* ]]; then
            [[ $word == *=* ]] && continue
            while read -r entry; do
                [[ ",${entry%% *}," == *",$word,"* && $entry == *" "* ]] && expect_value=1
            done < <(_veilpost_cli_section "$help" Options)
            continue
        fi
        if ((positional == 0)) &&
            _veilpost_cli_section "$help" Subcommands | grep -qx -- "$word"; then
            command+=("$word")
            help=$("$program" "${command[@]}" --help 2>/dev/null) || return
            continue
        fi
        ((positional++))
    done

    # The value of an option: its choices, a file-list document, a number of pages at once up to
    # the number of cores, or nothing to offer.
    if [[ $prev == -* ]]; then
        local type=
        while read -r entry; do
            if [[ ",${entry%% *}," == *",$prev,"* && $entry == *" "* ]]; then
                type=${entry#* }
            fi
        done < <(_veilpost_cli_section "$help" Options)
        if [[ $type ]]; then
            if [[ $type == ENUM:* ]]; then
                local choices=${type#*\{}
                choices=${choices%%\}*}
                choices=$(sed 's/->[0-9]*//g; s/,/ /g' <<<"$choices")
                COMPREPLY=($(compgen -W "$choices" -- "$cur"))
            elif [[ $prev == --list ]]; then
                _filedir vpl
            elif [[ $prev == -j || $prev == --jobs ]]; then
                COMPREPLY=($(compgen -W "$(seq 1 "$(nproc 2>/dev/null || echo 1)")" -- "$cur"))
            elif [[ $type == TEXT* ]]; then
                _filedir
            fi
            return
        fi
    fi

    if [[ $cur == -* ]]; then
        local options
        options=$(_veilpost_cli_section "$help" Options |
            awk '{ print $1 }' | sed 's/{[^}]*}//g; s/,/ /g')
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    local subcommands
    subcommands=$(_veilpost_cli_section "$help" Subcommands | awk '{ print $1 }')
    if [[ $subcommands ]] && ((positional == 0)); then
        COMPREPLY=($(compgen -W "$subcommands" -- "$cur"))
        return
    fi

    # The positional argument at the cursor; the last one takes any number of words ("...").
    local -a positionals=()
    while read -r entry; do
        positionals+=("$entry")
    done < <(_veilpost_cli_section "$help" Positionals)
    ((${#positionals[@]})) || return
    local index=$positional
    ((index >= ${#positionals[@]})) && index=$((${#positionals[@]} - 1))
    [[ $index -lt $positional && ${positionals[index]} != *"..."* ]] && return
    case ${positionals[index]%% *} in
        PATH) _filedir 'htm|html|mht|mhtml' ;;
        LIST) _filedir vpl ;;
    esac
} &&
    complete -F _veilpost_cli veilpost-cli

# ex: filetype=sh
