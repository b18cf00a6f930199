#!/bin/bash
# Sourced by the rig's scripts before they start Ardour (render.sh, open-editor.sh).
#
# Ardour 7.3 to 8.4 pick AVX-512 mixing routines on a processor with AVX-512F
# (x86_avx512f_mix_buffers_no_gain and its kin, libs/ardour/x86_functions_avx512f.cc).
# Each one first steps 8 or 4 samples at a time until both buffers are aligned
# to 64 bytes, without checking that that many samples are left: when the two
# addresses fall badly (it depends on where malloc put them, so it changes
# from run to run), it writes up to 7 samples past the end of its destination.
# An export mixes each master output, through a delay line, into a buffer of
# one cycle (PortExportChannel::read); the samples written past that buffer
# overwrite malloc's header of the next block, and Ardour aborts when the
# export's objects are freed ("free(): invalid next size (normal)", "double
# free or corruption (!prev)") or crashes in malloc later, whatever plug-in
# plays (README-rig.md, pitfall 9). Ardour 8.5 mends it. Told the processor's
# features through ARDOUR_FPU_FLAGS (read by PBD::FPU) without AVX-512F, Ardour
# mixes with its AVX routines, which stay inside their buffers.

# The ARDOUR_FPU_FLAGS value for this processor without AVX-512F, from the
# "flags" line of CPUINFO (/proc/cpuinfo); nothing when the processor has no
# AVX-512F (Ardour's own choice is then safe). The bits are PBD::FPU's:
# flush-to-zero 0x1, denormals-are-zero 0x2 (every AVX-512 processor has it),
# SSE 0x4, SSE2 0x8, AVX 0x10, FMA 0x40.
ardour_fpu_flags () { # [CPUINFO]
	local f
	f=" $(grep -m1 '^flags' "${1:-/proc/cpuinfo}" 2>/dev/null | cut -d: -f2-) "
	[[ $f == *" avx512f "* ]] || return 0
	local v=2
	[[ $f == *" sse "* ]] && v=$((v | 0x5))
	[[ $f == *" sse2 "* ]] && v=$((v | 0x8))
	[[ $f == *" avx "* ]] && v=$((v | 0x10))
	[[ $f == *" fma "* ]] && v=$((v | 0x40))
	echo "$v"
}

# Exports ARDOUR_FPU_FLAGS for every Ardour process started after it, unless
# the user set it already; RIG_CPUINFO names another processor description.
ardour_fpu_export () {
	local v
	[ -n "${ARDOUR_FPU_FLAGS:-}" ] && return 0
	v=$(ardour_fpu_flags "${RIG_CPUINFO:-/proc/cpuinfo}")
	[ -n "$v" ] && export ARDOUR_FPU_FLAGS=$v
	return 0
}

# Run rather than sourced, it answers for itself and sets nothing: its
# functions serve the script that sources it, whose arguments and messages
# it leaves alone.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
	arguments_outil=ardour-fpu.sh
	arguments_usage="usage: . tools/daw/ardour-fpu.sh; ardour_fpu_export   (in a script, before it starts Ardour)
render.sh and open-editor.sh source it. On a processor with AVX-512F, ardour_fpu_export gives
every Ardour process started after it ARDOUR_FPU_FLAGS without AVX-512F, unless ARDOUR_FPU_FLAGS
is set already; ardour_fpu_flags [CPUINFO] prints that value. RIG_CPUINFO names another
processor description than /proc/cpuinfo.
See README-rig.md next to this file (pitfall 9)."
	# Its folder, through the links that lead to this file, and its library
	# (tools/lib/arguments.sh).
	ici=${BASH_SOURCE[0]}
	if [ -L "$ici" ]; then ici=$(readlink -f -- "$ici") || ici=${BASH_SOURCE[0]}; fi
	case $ici in */*) ici=${ici%/*} ;; *) ici=. ;; esac
	for bibli in "$ici/../lib/arguments.sh"; do
		[ -f "$bibli" ] && [ -r "$bibli" ] || { printf '%s: cannot read its library %s\n' "$arguments_outil" "$bibli" >&2; exit 1; }
		. "$bibli"
	done
	arguments_aide "$@"
	case "${1:-}" in -[a-zA-Z-]*) arguments_inconnue "$1" ;; esac
	(($# == 0)) || arguments_en_trop "$1"
	arguments_syntaxe "run, it sets nothing: source it in the script that starts Ardour"
fi
