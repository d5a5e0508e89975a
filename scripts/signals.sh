# Sourced by the scripts that start the program and wait for it.
# run_forwarding <command> [arguments...]: runs the command and waits for it;
# Ctrl+C, SIGTERM and SIGHUP sent to the calling script reach the command as
# SIGTERM (a script waiting on a command in the foreground would act on them
# only after the command ended). Returns the command's exit status.
run_forwarding() {
  local child status
  "$@" &
  child=$!
  trap 'kill -TERM "$child" 2>/dev/null || true' INT TERM HUP
  while :; do
    status=0
    wait "$child" || status=$?
    # A trapped signal ends the wait, not the command: wait again.
    kill -0 "$child" 2>/dev/null || break
  done
  trap - INT TERM HUP
  return "$status"
}
