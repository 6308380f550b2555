#!/usr/bin/perl
# ntx_dump.pl I.NTX [C|N]: prints every key and record number of an index in key order.
use strict;
use XBase::Index;
my $idx = XBase::Index->new($ARGV[0], type => ($ARGV[1] || "C")) or die XBase::Index->errstr;
$idx->prepare_select;
while (my ($key, $rec) = $idx->fetch) { print "$key\t$rec\n"; }
